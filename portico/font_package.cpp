/*
 * Builds a HII package list in memory, one simple-font package followed by an end package, and
 * hands it to the HII database. The glyph table is turned into packed records one at a time,
 * written behind the package header and the glyph counts. The buffer lives only for the call; the
 * handle the database gives back is what the removal needs later.
 */
#include "portico/font_package.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_database.h"

namespace {

constexpr EFI_GUID FONT_PACKAGE_LIST_GUID = {
    0x78941450, 0x90ab, 0x4fb1, {0xb7, 0x5f, 0x58, 0x92, 0x14, 0xe2, 0x4a, 0x0c}};

constexpr UINTN GLYPH_ROWS = 19;
#pragma pack(push, 1)
// Copied byte for byte into the package, so the layout must match the simple-font format: 2 bytes
// of code, 1 of attributes and 19 rows of 8 pixels make 22.
struct NARROW_GLYPH {
  CHAR16 UnicodeWeight;
  UINT8 Attributes;
  UINT8 GlyphCol1[GLYPH_ROWS];
};
#pragma pack(pop)
static_assert(sizeof(NARROW_GLYPH) == 22);

// The package has room for the platform's glyph table; what it does not use
// stays zero, as it always has.
constexpr UINTN PACKAGE_SIZE = 3484;
constexpr UINTN PACKAGE_HEAD = 8;  // header, narrow and wide glyph counts
// The seven letters and an empty entry after them.
constexpr UINT16 NARROW_COUNT = 8;

struct GLYPH {
  CHAR16 Code;
  UINT8 Rows[GLYPH_ROWS];
};

constexpr GLYPH GLYPHS[] = {
    {0x05D0, {0x00, 0x00, 0x00, 0x4e, 0x6e, 0x62, 0x32, 0x32, 0x3c, 0x68, 0x4c, 0x4c, 0x46, 0x76, 0x72, 0x00, 0x00,
              0x00, 0x00}},
    {0x05D1, {0x00, 0x00, 0x00, 0x78, 0x7c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x7e, 0x7e, 0x00, 0x00,
              0x00, 0x00}},
    {0x05D2, {0x00, 0x00, 0x00, 0x78, 0x7c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x1c, 0x3e, 0x66, 0x66, 0x00, 0x00,
              0x00, 0x00}},
    {0x05D3, {0x00, 0x00, 0x00, 0x7e, 0x7e, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x00, 0x00,
              0x00, 0x00}},
    {0x05D4, {0x00, 0x00, 0x00, 0x7c, 0x7e, 0x06, 0x06, 0x06, 0x06, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00, 0x00,
              0x00, 0x00}},
    {0x05D5, {0x00, 0x00, 0x00, 0x3c, 0x3c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x00, 0x00,
              0x00, 0x00}},
    {0x05D6, {0x00, 0x00, 0x00, 0x38, 0x38, 0x1e, 0x1e, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00, 0x00,
              0x00, 0x00}},
};
// Seven glyphs plus the empty entry give 8. A new glyph needs NARROW_COUNT raised with it, or the
// package would announce the wrong number.
static_assert(sizeof(GLYPHS) / sizeof(GLYPHS[0]) + 1 == NARROW_COUNT);

}  // namespace

EFI_STATUS AddFontPackage(EFI_HII_HANDLE* Handle) {
  *Handle = nullptr;
  auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  if (Database == nullptr) return EFI_UNSUPPORTED;
  // 20 bytes of list header, 3484 of font package and 4 of end header: 3508 in all.
  constexpr UINTN LIST_SIZE = sizeof(EFI_HII_PACKAGE_LIST_HEADER) + PACKAGE_SIZE + sizeof(EFI_HII_PACKAGE_HEADER);
  // Zeroed memory supplies what is not written below: the wide glyph count, the eighth narrow
  // entry and the unused rest of the package.
  POOL_PTR<UINT8> List(static_cast<UINT8*>(AllocateZeroPool(LIST_SIZE)));
  if (!List) return EFI_OUT_OF_RESOURCES;
  const EFI_HII_PACKAGE_LIST_HEADER ListHeader = {FONT_PACKAGE_LIST_GUID, static_cast<UINT32>(LIST_SIZE)};
  CopyMem(List.Get(), &ListHeader, sizeof(ListHeader));
  UINT8* Package = List.Get() + sizeof(ListHeader);
  EFI_HII_PACKAGE_HEADER Header;
  Header.Set(PACKAGE_SIZE, EFI_HII_PACKAGE_SIMPLE_FONTS);
  CopyMem(Package, &Header, sizeof(Header));
  CopyMem(Package + sizeof(Header), &NARROW_COUNT, sizeof(NARROW_COUNT));
  UINT8* Glyph = Package + PACKAGE_HEAD;
  for (const GLYPH& Source : GLYPHS) {
    NARROW_GLYPH Narrow = {Source.Code, 0, {}};
    CopyMem(Narrow.GlyphCol1, Source.Rows, GLYPH_ROWS);
    CopyMem(Glyph, &Narrow, sizeof(Narrow));
    Glyph += sizeof(Narrow);
  }
  Header.Set(sizeof(Header), EFI_HII_PACKAGE_END);
  CopyMem(Package + PACKAGE_SIZE, &Header, sizeof(Header));
  // The database keeps its own copy, so the buffer may be freed when List leaves scope.
  return Database->NewPackageList(Database, reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(List.Get()), nullptr,
                                  Handle);
}

void RemoveFontPackage(EFI_HII_HANDLE Handle) {
  if (Handle == nullptr) return;
  if (auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>()) (void)Database->RemovePackageList(Database, Handle);
}
