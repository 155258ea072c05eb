#include "platform/hii/string_package.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii.h"
#include "platform/uefi/protocols/hii_database.h"

namespace {

constexpr EFI_STRING_ID LANGUAGE_NAME_ID = 1;

// Appends bytes at a running offset; a null Output only measures.
struct BYTE_WRITER {
  UINT8* Output;
  UINTN Offset;

  void Put(const void* Bytes, UINTN Size) {
    if (Output != nullptr) CopyMem(Output + Offset, Bytes, Size);
    Offset += Size;
  }
  void PutByte(UINT8 Byte) { Put(&Byte, 1); }
  void PutString(const CHAR16* Text) { Put(Text, StrSize(Text)); }
};

void WriteSkip(BYTE_WRITER& Writer, UINTN Count) {
  while (Count > 0) {
    if (Count <= 0xFF) {
      Writer.PutByte(EFI_HII_SIBT_SKIP1);
      Writer.PutByte(static_cast<UINT8>(Count));
      return;
    }
    const UINT16 Step = Count > 0xFFFF ? 0xFFFF : static_cast<UINT16>(Count);
    Writer.PutByte(EFI_HII_SIBT_SKIP2);
    Writer.Put(&Step, sizeof(Step));
    Count -= Step;
  }
}

bool IsAscending(const HII_STRING_TABLE& Table) {
  EFI_STRING_ID Previous = LANGUAGE_NAME_ID;
  for (UINTN I = 0; I < Table.Count; ++I) {
    if (Table.Strings[I].Id <= Previous || Table.Strings[I].Text == nullptr) return false;
    Previous = Table.Strings[I].Id;
  }
  return true;
}

void WriteStringPackage(BYTE_WRITER& Writer, const HII_STRING_TABLE& Table) {
  const UINTN Start = Writer.Offset;
  const UINTN LanguageSize = AsciiStrLen(Table.Language) + 1;
  const UINT32 HeaderSize = static_cast<UINT32>(SIZE_OF_EFI_HII_STRING_PACKAGE_HDR + LanguageSize);
  // The header's length is only known at the end: it is written twice.
  EFI_HII_STRING_PACKAGE_HDR Header = {};
  Header.HdrSize = HeaderSize;
  Header.StringInfoOffset = HeaderSize;
  Header.LanguageName = LANGUAGE_NAME_ID;
  Writer.Put(&Header, SIZE_OF_EFI_HII_STRING_PACKAGE_HDR);
  Writer.Put(Table.Language, LanguageSize);

  Writer.PutByte(EFI_HII_SIBT_STRING_UCS2);
  Writer.PutString(Table.LanguageName);
  EFI_STRING_ID Next = LANGUAGE_NAME_ID + 1;
  for (UINTN I = 0; I < Table.Count; ++I) {
    WriteSkip(Writer, Table.Strings[I].Id - Next);
    Writer.PutByte(EFI_HII_SIBT_STRING_UCS2);
    Writer.PutString(Table.Strings[I].Text);
    Next = static_cast<EFI_STRING_ID>(Table.Strings[I].Id + 1);
  }
  Writer.PutByte(EFI_HII_SIBT_END);

  Header.Header.Set(static_cast<UINT32>(Writer.Offset - Start), EFI_HII_PACKAGE_STRINGS);
  if (Writer.Output != nullptr) CopyMem(Writer.Output + Start, &Header, sizeof(Header.Header));
}

void WritePackageList(BYTE_WRITER& Writer, const EFI_GUID& Guid, const HII_STRING_TABLE* Tables, UINTN Count) {
  EFI_HII_PACKAGE_LIST_HEADER ListHeader = {Guid, 0};
  Writer.Put(&ListHeader, sizeof(ListHeader));
  for (UINTN I = 0; I < Count; ++I) WriteStringPackage(Writer, Tables[I]);
  EFI_HII_PACKAGE_HEADER End = {};
  End.Set(sizeof(End), EFI_HII_PACKAGE_END);
  Writer.Put(&End, sizeof(End));
  ListHeader.PackageLength = static_cast<UINT32>(Writer.Offset);
  if (Writer.Output != nullptr) CopyMem(Writer.Output, &ListHeader, sizeof(ListHeader));
}

}  // namespace

VOID* BuildStringPackageList(const EFI_GUID& PackageListGuid, const HII_STRING_TABLE* Tables, UINTN TableCount) {
  for (UINTN I = 0; I < TableCount; ++I) {
    if (!IsAscending(Tables[I])) return nullptr;
  }
  BYTE_WRITER Measure = {nullptr, 0};
  WritePackageList(Measure, PackageListGuid, Tables, TableCount);
  auto* Bytes = static_cast<UINT8*>(AllocatePool(Measure.Offset));
  if (Bytes == nullptr) return nullptr;
  BYTE_WRITER Writer = {Bytes, 0};
  WritePackageList(Writer, PackageListGuid, Tables, TableCount);
  return Bytes;
}

EFI_STATUS AddStringPackages(const EFI_GUID& PackageListGuid, const HII_STRING_TABLE* Tables, UINTN TableCount,
                             EFI_HII_HANDLE* Handle) {
  *Handle = nullptr;
  VOID* Interface = nullptr;
  EFI_STATUS Status = gBS->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &Interface);
  if (EFI_ERROR(Status)) return Status;
  auto* Database = static_cast<EFI_HII_DATABASE_PROTOCOL*>(Interface);
  POOL_PTR<UINT8> List(static_cast<UINT8*>(BuildStringPackageList(PackageListGuid, Tables, TableCount)));
  if (!List) return EFI_OUT_OF_RESOURCES;
  return Database->NewPackageList(Database, reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(List.Get()), nullptr,
                                  Handle);
}

void RemoveStringPackages(EFI_HII_HANDLE Handle) {
  VOID* Interface = nullptr;
  if (Handle == nullptr || EFI_ERROR(gBS->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &Interface))) {
    return;
  }
  auto* Database = static_cast<EFI_HII_DATABASE_PROTOCOL*>(Interface);
  (void)Database->RemovePackageList(Database, Handle);
}
