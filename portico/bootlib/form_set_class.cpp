/*
 * Searches the HII database for form sets by class GUID. Each package list with forms is exported
 * as raw bytes and walked twice over: first package by package to the first forms package, then
 * opcode by opcode to its first form set. Both walks check each length against the bytes left
 * before they step, so damaged data ends the walk instead of leading it astray. Matches are
 * gathered in a pool array that passes to the caller.
 */
#include "portico/bootlib/form_set_class.h"

#include "devpath/devpath.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_ifr.h"

namespace {

// Offsets count from the opcode's first byte: a 2-byte header, a 16-byte GUID up to 18, two 2-byte
// string ids up to 22, one flags byte, then the class GUIDs from 23 on.
constexpr UINTN FORM_SET_GUID_OFFSET = 2;
constexpr UINTN FORM_SET_TITLE_OFFSET = 18;
constexpr UINTN FORM_SET_HELP_OFFSET = 20;
constexpr UINTN FORM_SET_FLAGS_OFFSET = 22;
constexpr UINTN FORM_SET_CLASS_OFFSET = 23;
// The most that the two-bit count in the flags byte can say; the Classes array given to
// ReadFirstFormSet must have room for this many.
constexpr UINTN MAX_CLASSES = 3;
// The list grows in steps of this many entries.
constexpr UINTN GROWTH = 8;

bool SameGuid(const EFI_GUID& Left, const EFI_GUID& Right) { return CompareMem(&Left, &Right, sizeof(Left)) == 0; }

// The list's handles, which the database hands out as a buffer the caller sizes.
POOL_PTR<EFI_HII_HANDLE> ListHandles(EFI_HII_DATABASE_PROTOCOL* Database, UINTN* Count) {
  *Count = 0;
  UINTN Size = 0;
  // With no buffer, "too small" is the one answer that means there are lists; any other leaves
  // Count at 0.
  if (Database->ListPackageLists(Database, EFI_HII_PACKAGE_FORMS, nullptr, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) {
    return {};
  }
  POOL_PTR<EFI_HII_HANDLE> Handles(static_cast<EFI_HII_HANDLE*>(AllocatePool(Size)));
  if (!Handles || EFI_ERROR(Database->ListPackageLists(Database, EFI_HII_PACKAGE_FORMS, nullptr, &Size, Handles.Get()))) {
    return {};
  }
  *Count = Size / sizeof(EFI_HII_HANDLE);
  return Handles;
}

// The returned buffer tells whether this worked: Size may be other than 0 even when the result is
// empty.
POOL_PTR<UINT8> Export(EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE List, UINTN* Size) {
  *Size = 0;
  if (Database->ExportPackageLists(Database, List, Size, nullptr) != EFI_BUFFER_TOO_SMALL) return {};
  POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocatePool(*Size)));
  if (!Bytes || EFI_ERROR(Database->ExportPackageLists(
                    Database, List, Size, reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Bytes.Get())))) {
    return {};
  }
  return Bytes;
}

// The first form set of the list's first forms package.
bool ReadListFormSet(const UINT8* List, UINTN Size, FORM_SET_INFO* Info, EFI_GUID* Classes, UINTN* ClassCount) {
  for (UINTN At = sizeof(EFI_HII_PACKAGE_LIST_HEADER); At + sizeof(EFI_HII_PACKAGE_HEADER) <= Size;) {
    EFI_HII_PACKAGE_HEADER Header;
    CopyMem(&Header, List + At, sizeof(Header));
    // A length below the header's own size could keep At from moving on, and one past the end
    // would read outside the export. The subtraction can't wrap, as the loop condition keeps At
    // below Size.
    if (Header.Length() < sizeof(Header) || Header.Length() > Size - At || Header.Type() == EFI_HII_PACKAGE_END) {
      return false;
    }
    if (Header.Type() == EFI_HII_PACKAGE_FORMS) {
      // The first forms package settles the answer, even when it holds no usable form set. Its
      // header is cut off, so the reader sees opcodes only.
      return ReadFirstFormSet(List + At + sizeof(Header), Header.Length() - sizeof(Header), &Info->Guid,
                              &Info->Title, &Info->Help, Classes, ClassCount);
    }
    At += Header.Length();
  }
  return false;
}

}  // namespace

bool ReadFirstFormSet(const UINT8* Ifr, UINTN Size, EFI_GUID* Guid, EFI_STRING_ID* Title, EFI_STRING_ID* Help,
                      EFI_GUID* Classes, UINTN* ClassCount) {
  for (UINTN At = 0; At + 2 <= Size;) {
    const UINT8* Op = Ifr + At;
    // The low seven bits are the length; the top bit marks an opcode that opens a scope. A byte of
    // 0xA7 gives 39, a form set with one class GUID (23 + 16).
    const UINTN Length = Op[1] & 0x7F;
    if (Length < 2 || Length > Size - At) return false;
    if (Op[0] == EFI_IFR_FORM_SET_OP) {
      if (Length < FORM_SET_CLASS_OFFSET) return false;
      // The fields lie unaligned in the stream, so they are copied. Nothing is written to the
      // outputs before the length has passed.
      CopyMem(Guid, Op + FORM_SET_GUID_OFFSET, sizeof(EFI_GUID));
      CopyMem(Title, Op + FORM_SET_TITLE_OFFSET, sizeof(EFI_STRING_ID));
      CopyMem(Help, Op + FORM_SET_HELP_OFFSET, sizeof(EFI_STRING_ID));
      // With a count of 2 in an opcode of length 39, 23 + 32 = 55 is too long and the count drops
      // to 1, where 23 + 16 = 39 fits.
      UINTN Count = Op[FORM_SET_FLAGS_OFFSET] & 0x03;
      // Only the class GUIDs the opcode's own length holds count.
      while (Count > 0 && FORM_SET_CLASS_OFFSET + Count * sizeof(EFI_GUID) > Length) --Count;
      CopyMem(Classes, Op + FORM_SET_CLASS_OFFSET, Count * sizeof(EFI_GUID));
      *ClassCount = Count;
      return true;
    }
    At += Length;
  }
  return false;
}

STATUS_OR<FORM_SET_LIST> FindFormSetsOfClass(const EFI_GUID& Class) {
  FORM_SET_LIST Found;
  auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  // No database means no form sets, which is an empty list and not an error.
  if (Database == nullptr) return Found;
  UINTN Count = 0;
  POOL_PTR<EFI_HII_HANDLE> Lists = ListHandles(Database, &Count);
  UINTN Capacity = 0;
  for (UINTN I = 0; I < Count; ++I) {
    UINTN Size = 0;
    POOL_PTR<UINT8> Bytes = Export(Database, Lists[I], &Size);
    if (!Bytes) continue;
    FORM_SET_INFO Info = {};
    Info.List = Lists[I];
    EFI_GUID Classes[MAX_CLASSES];
    UINTN ClassCount = 0;
    if (!ReadListFormSet(Bytes.Get(), Size, &Info, Classes, &ClassCount)) continue;
    bool Matches = false;
    for (UINTN C = 0; C < ClassCount; ++C) Matches = Matches || SameGuid(Classes[C], Class);
    if (!Matches) continue;
    // A missing driver handle does not cost the match its place in the list.
    if (EFI_ERROR(Database->GetPackageListHandle(Database, Lists[I], &Info.Driver))) Info.Driver = nullptr;
    if (Found.Count == Capacity) {
      auto* Grown = static_cast<FORM_SET_INFO*>(ReallocatePool(Found.Items.Get(), Capacity * sizeof(FORM_SET_INFO),
                                                               (Capacity + GROWTH) * sizeof(FORM_SET_INFO)));
      if (Grown == nullptr) return STATUS_OR<FORM_SET_LIST>::Failure(EFI_OUT_OF_RESOURCES);
      (void)Found.Items.Release();
      // ReallocatePool has already freed the old block, so Items had to let go of it first; a
      // plain Reset would free it a second time.
      Found.Items.Reset(Grown);
      Capacity += GROWTH;
    }
    Found.Items[Found.Count++] = Info;
  }
  return Found;
}

// The text is allocated from pool and belongs to the caller.
CHAR16* DriverPathText(EFI_HANDLE Driver) {
  if (Driver == nullptr) return nullptr;
  STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Driver);
  if (Path.IsError()) return nullptr;
  return ConvertDevicePathToText(Path.Value(), FALSE, FALSE);
}
