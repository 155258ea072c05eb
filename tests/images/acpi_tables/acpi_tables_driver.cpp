// A test driver that plays the firmware's ACPI part on a firmware that has
// none (U-Boot under QEMU): it reads every file in \acpi\ of the volume it
// was loaded from, one raw table each, lays them out as uefi-host --acpi
// does (an RSDP and an XSDT made for them, the FADT's pointers set, every
// checksum recomputed) in ACPI reclaim memory below 4 GiB, and installs the
// RSDP under the ACPI 2.0 configuration-table GUID. It stays resident, and so
// do the tables.
#include "hostfw/devices/acpi_table_set.h"
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/configuration_tables.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

constexpr UINTN MAX_TABLES = 32;
constexpr UINT64 MAX_TABLE_BYTES = 1 << 20;
constexpr UINTN INFO_BUFFER_SIZE = SIZE_OF_EFI_FILE_INFO + 256 * sizeof(CHAR16);

struct LOADED_TABLE {
  CHAR16* Name;
  UINT8* Bytes;
  UINT32 Length;
};

struct TABLE_LIST {
  LOADED_TABLE Tables[MAX_TABLES] = {};
  UINTN Count = 0;
  ~TABLE_LIST() {
    for (UINTN Index = 0; Index < Count; ++Index) {
      FreePool(Tables[Index].Name);
      FreePool(Tables[Index].Bytes);
    }
  }
};

class FILE_OWNER {
 public:
  explicit FILE_OWNER(EFI_FILE_PROTOCOL* File = nullptr) : File_(File) {}
  FILE_OWNER(const FILE_OWNER&) = delete;
  FILE_OWNER& operator=(const FILE_OWNER&) = delete;
  ~FILE_OWNER() {
    if (File_ != nullptr) (void)File_->Close(File_);
  }
  EFI_FILE_PROTOCOL* operator->() const { return File_; }
  EFI_FILE_PROTOCOL** Out() { return &File_; }
  EFI_FILE_PROTOCOL* Get() const { return File_; }

 private:
  EFI_FILE_PROTOCOL* File_;
};

// The file's bytes, in pool memory the caller frees.
EFI_STATUS ReadWholeFile(EFI_FILE_PROTOCOL* Directory, const CHAR16* Name, UINT64 Size, UINT8** Bytes) {
  FILE_OWNER File;
  TRY_STATUS(Directory->Open(Directory, File.Out(), Name, EFI_FILE_MODE_READ, 0));
  POOL_PTR<UINT8> Buffer(static_cast<UINT8*>(AllocatePool(Size == 0 ? 1 : Size)));
  if (!Buffer) return EFI_OUT_OF_RESOURCES;
  UINTN Read = Size;
  TRY_STATUS(File->Read(File.Get(), &Read, Buffer.Get()));
  if (Read != Size) return EFI_DEVICE_ERROR;
  *Bytes = Buffer.Release();
  return EFI_SUCCESS;
}

// Every file of the directory, sorted by name so that the XSDT's order does
// not depend on the order of the directory's entries.
EFI_STATUS ReadTables(EFI_FILE_PROTOCOL* Directory, TABLE_LIST& List) {
  POOL_PTR<UINT8> InfoBuffer(static_cast<UINT8*>(AllocatePool(INFO_BUFFER_SIZE)));
  if (!InfoBuffer) return EFI_OUT_OF_RESOURCES;
  auto* Info = reinterpret_cast<EFI_FILE_INFO*>(InfoBuffer.Get());
  for (;;) {
    UINTN Size = INFO_BUFFER_SIZE;
    TRY_STATUS(Directory->Read(Directory, &Size, Info));
    if (Size == 0) return EFI_SUCCESS;
    if ((Info->Attribute & EFI_FILE_DIRECTORY) != 0) continue;
    if (List.Count == MAX_TABLES || Info->FileSize > MAX_TABLE_BYTES) return EFI_BUFFER_TOO_SMALL;
    LOADED_TABLE Table = {StrDup(Info->FileName), nullptr, static_cast<UINT32>(Info->FileSize)};
    if (Table.Name == nullptr) return EFI_OUT_OF_RESOURCES;
    const EFI_STATUS Status = ReadWholeFile(Directory, Table.Name, Info->FileSize, &Table.Bytes);
    if (EFI_ERROR(Status)) {
      FreePool(Table.Name);
      return Status;
    }
    UINTN Place = List.Count++;
    for (; Place > 0 && StrCmp(List.Tables[Place - 1].Name, Table.Name) > 0; --Place)
      List.Tables[Place] = List.Tables[Place - 1];
    List.Tables[Place] = Table;
  }
}

EFI_STATUS InstallTables(const TABLE_LIST& List) {
  ACPI_TABLE_BYTES Set[MAX_TABLES];
  for (UINTN Index = 0; Index < List.Count; ++Index) Set[Index] = {List.Tables[Index].Bytes, List.Tables[Index].Length};
  UINTN Bad = 0;
  TRY_STATUS(CheckAcpiTables(Set, List.Count, &Bad));
  const UINT64 Size = AcpiTableSetSize(Set, List.Count);
  const UINTN Pages = static_cast<UINTN>((Size + EFI_PAGE_SIZE - 1) / EFI_PAGE_SIZE);
  EFI_PHYSICAL_ADDRESS Address = 0xFFFFFFFFULL;
  TRY_STATUS(gBS->AllocatePages(AllocateMaxAddress, EfiACPIReclaimMemory, Pages, &Address));
  BuildAcpiTableSet(Set, List.Count, reinterpret_cast<UINT8*>(static_cast<UINTN>(Address)));
  const EFI_STATUS Status = gBS->InstallConfigurationTable(const_cast<EFI_GUID*>(&EFI_ACPI_20_TABLE_GUID),
                                                           reinterpret_cast<VOID*>(static_cast<UINTN>(Address)));
  if (EFI_ERROR(Status)) (void)gBS->FreePages(Address, Pages);
  return Status;
}

EFI_STATUS Run(EFI_HANDLE ImageHandle) {
  STATUS_OR<EFI_LOADED_IMAGE_PROTOCOL*> Image = HandleProtocolOf<EFI_LOADED_IMAGE_PROTOCOL>(ImageHandle);
  if (Image.IsError()) return Image.Status();
  STATUS_OR<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*> Volume =
      HandleProtocolOf<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Image.Value()->DeviceHandle);
  if (Volume.IsError()) return Volume.Status();
  FILE_OWNER Root;
  TRY_STATUS(Volume.Value()->OpenVolume(Volume.Value(), Root.Out()));
  FILE_OWNER Directory;
  TRY_STATUS(Root->Open(Root.Get(), Directory.Out(), u"\\acpi", EFI_FILE_MODE_READ, 0));
  TABLE_LIST List;
  TRY_STATUS(ReadTables(Directory.Get(), List));
  return InstallTables(List);
}

}  // namespace

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  const EFI_STATUS Status = Run(ImageHandle);
  if (!EFI_ERROR(Status)) (void)gST->ConOut->OutputString(gST->ConOut, u"AcpiTables: installed\r\n");
  return Status;
}
