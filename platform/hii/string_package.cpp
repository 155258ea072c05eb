/*
 * Turns language tables, and optionally an opcode stream, into one HII package list and registers
 * such lists with the firmware's database. BuildFormPackageList validates the tables, runs
 * WritePackageList once without a buffer to learn the size, allocates, and runs it again to fill
 * the memory. Both passes must see the same unchanged input, because the second relies on the size
 * the first one found. Narrow texts are decoded from UTF-8 as they are written, so no widened copy
 * is kept in between.
 */
#include "platform/hii/string_package.h"

#include "platform/hii/string_blocks.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii_database.h"

namespace {

constexpr CHAR16 REPLACEMENT_CHARACTER = 0xFFFD;

// The next character of a UTF-8 text, moving Text past it. Sequences beyond
// the 16-bit range and malformed ones become U+FFFD.
CHAR16 NextUtf8Character(const UINT8*& Text) {
  // The lead byte is consumed whatever it is, so callers must stop at the NUL themselves instead
  // of passing it in.
  const UINT8 Lead = *Text++;
  if (Lead < 0x80) return Lead;
  UINTN Trailing = 0;
  UINT32 Value = 0;
  // The lead byte gives the top bits and each trailing byte adds six: C3 A9 becomes (0x03 << 6) |
  // 0x29 = 0xE9.
  if ((Lead & 0xE0) == 0xC0) {
    Trailing = 1;
    Value = Lead & 0x1F;
  } else if ((Lead & 0xF0) == 0xE0) {
    Trailing = 2;
    Value = Lead & 0x0F;
  } else {
    while ((*Text & 0xC0) == 0x80) ++Text;
    // The continuation bytes are already skipped here, so a four-byte sequence such as F0 9F 98 80
    // gives one replacement character, not four.
    return REPLACEMENT_CHARACTER;
  }
  for (UINTN I = 0; I < Trailing; ++I) {
    // The unexpected byte is not consumed: if it is the NUL of a truncated text, the caller still
    // sees it and stops.
    if ((*Text & 0xC0) != 0x80) return REPLACEMENT_CHARACTER;
    Value = (Value << 6) | (*Text++ & 0x3F);
  }
  return static_cast<CHAR16>(Value);
}

// HII readers take string 1 of each package as the language's printable name.
constexpr EFI_STRING_ID LANGUAGE_NAME_ID = 1;

bool IsWellFormed(const HII_STRING_TABLE& Table) {
  if (Table.Language == nullptr || Table.Language[0] == '\0' || Table.LanguageName == nullptr) return false;
  if (Table.Count > 0 && Table.Strings == nullptr) return false;
  // Starting at 1 refuses a table that numbers a string 1, which the language name occupies.
  // Strict ascent also keeps the gap subtraction in WriteStringPackage from wrapping below zero.
  EFI_STRING_ID Previous = LANGUAGE_NAME_ID;
  for (UINTN I = 0; I < Table.Count; ++I) {
    if (Table.Strings[I].Id <= Previous || !Table.Strings[I].HasText()) return false;
    Previous = Table.Strings[I].Id;
  }
  return true;
}

// Returns the package's length.
UINTN WriteStringPackage(BYTE_WRITER& Writer, const HII_STRING_TABLE& Table) {
  const UINTN Start = Writer.Offset;
  const UINTN LanguageSize = AsciiStrLen(Table.Language) + 1;
  const auto HeaderSize = static_cast<UINT32>(SIZE_OF_EFI_HII_STRING_PACKAGE_HDR + LanguageSize);
  // The package length is known only at the end: the first four bytes are
  // written again then.
  EFI_HII_STRING_PACKAGE_HDR Header = {};
  // The language code follows the fixed header directly, NUL included, and the string blocks start
  // right after it, so both fields hold the same number.
  Header.HdrSize = HeaderSize;
  Header.StringInfoOffset = HeaderSize;
  Header.LanguageName = LANGUAGE_NAME_ID;
  Writer.Put(&Header, SIZE_OF_EFI_HII_STRING_PACKAGE_HDR);
  Writer.Put(Table.Language, LanguageSize);

  WriteUcs2Block(Writer, Table.LanguageName, StrSize(Table.LanguageName));
  // Ids are implied by position, so Next tracks the id the following block would get. With strings
  // 2 and 5, the first gap is 0, Next becomes 3, and a skip of 2 passes over 3 and 4.
  UINTN Next = LANGUAGE_NAME_ID + 1;
  for (UINTN I = 0; I < Table.Count; ++I) {
    WriteSkipBlocks(Writer, Table.Strings[I].Id - Next);
    const HII_STRING& String = Table.Strings[I];
    const UINTN Size = String.Ucs2Size();
    Writer.PutByte(EFI_HII_SIBT_STRING_UCS2);
    // The text is widened straight into the output, which bypasses Put; the offset therefore has
    // to be advanced by hand, in the measuring pass too.
    if (Writer.Output != nullptr) String.CopyUcs2(Writer.Output + Writer.Offset);
    Writer.Offset += Size;
    // Widened before adding, so that id 0xFFFF gives 0x10000 instead of wrapping to 0.
    Next = static_cast<UINTN>(Table.Strings[I].Id) + 1;
  }
  Writer.PutByte(EFI_HII_SIBT_END);

  const UINTN Length = Writer.Offset - Start;
  Header.Header.Set(static_cast<UINT32>(Length), EFI_HII_PACKAGE_STRINGS);
  // PutAt leaves the running offset alone, so the next package still follows the end block.
  Writer.PutAt(Start, &Header.Header, sizeof(Header.Header));
  return Length;
}

// The opcodes behind a forms package header.
struct FORMS {
  const UINT8* Ifr;
  UINTN Size;
};

// False when a package does not fit its 24-bit length.
bool WritePackageList(BYTE_WRITER& Writer, const EFI_GUID& Guid, FORMS Forms, const HII_STRING_TABLE* Tables,
                      UINTN Count) {
  EFI_HII_PACKAGE_LIST_HEADER ListHeader = {Guid, 0};
  Writer.Put(&ListHeader, sizeof(ListHeader));
  if (Forms.Size != 0) {
    // Compared by subtracting from the limit, so a huge Forms.Size cannot wrap the sum or be cut
    // by the 32-bit cast below.
    if (Forms.Size > EFI_HII_PACKAGE_MAX_LENGTH - sizeof(EFI_HII_PACKAGE_HEADER)) return false;
    EFI_HII_PACKAGE_HEADER Header = {};
    Header.Set(static_cast<UINT32>(sizeof(Header) + Forms.Size), EFI_HII_PACKAGE_FORMS);
    Writer.Put(&Header, sizeof(Header));
    Writer.Put(Forms.Ifr, Forms.Size);
  }
  for (UINTN I = 0; I < Count; ++I) {
    // The length is known only after writing, but an oversized package is already refused in the
    // measuring pass, before memory is allocated.
    if (WriteStringPackage(Writer, Tables[I]) > EFI_HII_PACKAGE_MAX_LENGTH) return false;
  }
  EFI_HII_PACKAGE_HEADER End = {};
  End.Set(sizeof(End), EFI_HII_PACKAGE_END);
  Writer.Put(&End, sizeof(End));
  if (Writer.Offset > 0xFFFFFFFFU) return false;
  // The offset equals the list's length only because the writer starts at 0, which is also where
  // the header is rewritten.
  ListHeader.PackageLength = static_cast<UINT32>(Writer.Offset);
  Writer.PutAt(0, &ListHeader, sizeof(ListHeader));
  return true;
}

}  // namespace

UINTN HII_STRING::Ucs2Size() const {
  if (!IsUtf8) return StrSize(static_cast<const CHAR16*>(Text));
  UINTN Characters = 0;
  for (const auto* Cursor = static_cast<const UINT8*>(Text); *Cursor != 0; ++Characters) {
    (void)NextUtf8Character(Cursor);
  }
  // Each decoded character takes one 16-bit unit: the bytes C3 A9 count as one character, and with
  // the NUL the result is 4.
  return (Characters + 1) * sizeof(CHAR16);
}

void HII_STRING::CopyUcs2(void* Out) const {
  if (!IsUtf8) {
    CopyMem(Out, Text, Ucs2Size());
    return;
  }
  auto* Bytes = static_cast<UINT8*>(Out);
  const auto* Cursor = static_cast<const UINT8*>(Text);
  for (;;) {
    // The NUL is handled here and never reaches the decoder, which would step past it. Storing
    // single bytes, low half first, lets Out have any alignment.
    const CHAR16 Character = *Cursor == 0 ? 0 : NextUtf8Character(Cursor);
    *Bytes++ = static_cast<UINT8>(Character);
    *Bytes++ = static_cast<UINT8>(Character >> 8);
    if (Character == 0) return;
  }
}

EFI_STATUS BuildFormPackageList(const EFI_GUID& PackageListGuid, const UINT8* Ifr, UINTN IfrSize,
                                const HII_STRING_TABLE* Tables, UINTN TableCount,
                                EFI_HII_PACKAGE_LIST_HEADER** PackageList) {
  if (PackageList == nullptr) return EFI_INVALID_PARAMETER;
  *PackageList = nullptr;
  if ((TableCount > 0 && Tables == nullptr) || (IfrSize > 0 && Ifr == nullptr)) return EFI_INVALID_PARAMETER;
  for (UINTN I = 0; I < TableCount; ++I) {
    // Checked before measuring, since the writer dereferences the language, name and texts without
    // testing them.
    if (!IsWellFormed(Tables[I])) return EFI_INVALID_PARAMETER;
  }
  const FORMS Forms = {Ifr, IfrSize};
  BYTE_WRITER Measure = {nullptr, 0};
  if (!WritePackageList(Measure, PackageListGuid, Forms, Tables, TableCount)) return EFI_INVALID_PARAMETER;
  auto* Bytes = static_cast<UINT8*>(AllocatePool(Measure.Offset));
  if (Bytes == nullptr) return EFI_OUT_OF_RESOURCES;
  BYTE_WRITER Writer = {Bytes, 0};
  (void)WritePackageList(Writer, PackageListGuid, Forms, Tables, TableCount);  // measured above: cannot fail
  *PackageList = reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Bytes);
  return EFI_SUCCESS;
}

EFI_STATUS BuildStringPackageList(const EFI_GUID& PackageListGuid, const HII_STRING_TABLE* Tables, UINTN TableCount,
                                  EFI_HII_PACKAGE_LIST_HEADER** PackageList) {
  // An IfrSize of 0 makes the writer leave out the forms package entirely.
  return BuildFormPackageList(PackageListGuid, nullptr, 0, Tables, TableCount, PackageList);
}

EFI_STATUS AddStringPackages(const EFI_GUID& PackageListGuid, const HII_STRING_TABLE* Tables, UINTN TableCount,
                             EFI_HII_HANDLE* Handle) {
  if (Handle == nullptr) return EFI_INVALID_PARAMETER;
  *Handle = nullptr;
  VOID* Interface = nullptr;
  EFI_STATUS Status = gBS->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &Interface);
  if (EFI_ERROR(Status)) return Status;
  auto* Database = static_cast<EFI_HII_DATABASE_PROTOCOL*>(Interface);
  EFI_HII_PACKAGE_LIST_HEADER* Built = nullptr;
  Status = BuildStringPackageList(PackageListGuid, Tables, TableCount, &Built);
  if (EFI_ERROR(Status)) return Status;
  // The database keeps its own copy of the list. It refuses a second list of
  // the same GUID from the same driver handle (UEFI 2.10, 34.8.1), so each
  // image registers under its own handle: a nested shell adds the same lists.
  POOL_PTR<EFI_HII_PACKAGE_LIST_HEADER> List(Built);
  // List frees the built copy on return, whether or not the database accepted it.
  return Database->NewPackageList(Database, List.Get(), gImageHandle, Handle);
}

void RemoveStringPackages(EFI_HII_HANDLE Handle) {
  VOID* Interface = nullptr;
  // The handle is tested first, so a null one never causes a protocol lookup; without a database
  // there is nothing to remove from.
  if (Handle == nullptr || EFI_ERROR(gBS->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &Interface))) {
    return;
  }
  auto* Database = static_cast<EFI_HII_DATABASE_PROTOCOL*>(Interface);
  (void)Database->RemovePackageList(Database, Handle);
}
