/*
 * Builds a fixed block of identify or inquiry bytes for a disk handle and publishes it through
 * Disk Info. InstallDiskInfo fills the bytes once and sets the interface GUID; after that Inquiry
 * and Identify both lead to Answer, and the GUID decides which of the two has data. Protocol and
 * bytes share one heap object, which the uninstall action frees, or InstallDiskInfo itself when
 * installation fails.
 */
#include "hostfw/devices/disk_identity.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "hostfw/devices/installer.h"
#include "platform/uefi/protocols/disk_info.h"

namespace hostfw {

namespace {

constexpr UINT32 ATA_IDENTIFY_SIZE = 512;
constexpr size_t ATA_SERIAL_OFFSET = 20;  // words 10-19
constexpr size_t ATA_SERIAL_SIZE = 20;
constexpr size_t ATA_MODEL_OFFSET = 54;  // words 27-46
constexpr size_t ATA_MODEL_SIZE = 40;
constexpr UINT32 INQUIRY_SIZE = 36;
constexpr size_t INQUIRY_VENDOR_OFFSET = 8;
constexpr size_t INQUIRY_PRODUCT_OFFSET = 16;
constexpr size_t INQUIRY_REVISION_OFFSET = 32;

// Protocol has to stay the first member, because Answer casts the protocol pointer it is given
// back to the whole DISK_INFO.
struct DISK_INFO {
  EFI_DISK_INFO_PROTOCOL Protocol;
  std::vector<UINT8> Data;  // identify or inquiry bytes
};

// A blank-padded ASCII field; ATA keeps two characters per word, the first
// in the word's high byte.
void PutField(std::vector<UINT8>& Data, size_t Offset, size_t Size, std::string_view Text, bool SwapWords) {
  for (size_t I = 0; I < Size; ++I) {
    const UINT8 Char = I < Text.size() ? static_cast<UINT8>(Text[I]) : ' ';
    // With SwapWords, I ^ 1 exchanges the neighbours of each pair: of "TSD00001" at offset 20, 'T'
    // goes to byte 21 and 'S' to byte 20. Size must then be even, or the last character would land
    // one byte past the field.
    Data[Offset + (SwapWords ? I ^ 1 : I)] = Char;
  }
}

EFI_STATUS Answer(EFI_DISK_INFO_PROTOCOL* This, VOID* Buffer, UINT32* Size) {
  auto* Info = reinterpret_cast<DISK_INFO*>(This);
  if (Size == nullptr) return EFI_INVALID_PARAMETER;
  // The size is tested before Buffer, so a caller may pass a null Buffer with size 0 to learn how
  // much is needed: 512 bytes for ATA, 36 for SCSI.
  if (*Size < Info->Data.size()) {
    *Size = static_cast<UINT32>(Info->Data.size());
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  std::memcpy(Buffer, Info->Data.data(), Info->Data.size());
  *Size = static_cast<UINT32>(Info->Data.size());
  return EFI_SUCCESS;
}

bool IsAta(const EFI_DISK_INFO_PROTOCOL* This) {
  return std::memcmp(&This->Interface, &EFI_DISK_INFO_AHCI_INTERFACE_GUID, sizeof(EFI_GUID)) == 0;
}

EFI_STATUS EFIAPI Inquiry(EFI_DISK_INFO_PROTOCOL* This, VOID* Data, UINT32* Size) {
  return IsAta(This) ? EFI_NOT_FOUND : Answer(This, Data, Size);
}
EFI_STATUS EFIAPI Identify(EFI_DISK_INFO_PROTOCOL* This, VOID* Data, UINT32* Size) {
  return IsAta(This) ? Answer(This, Data, Size) : EFI_NOT_FOUND;
}
EFI_STATUS EFIAPI SenseData(EFI_DISK_INFO_PROTOCOL*, VOID*, UINT32*, UINT8*) { return EFI_NOT_FOUND; }
EFI_STATUS EFIAPI WhichIde(EFI_DISK_INFO_PROTOCOL*, UINT32*, UINT32*) { return EFI_UNSUPPORTED; }

}  // namespace

EFI_STATUS InstallDiskInfo(EFI_HANDLE Disk, DISK_IDENTITY Identity) {
  auto* Info = new DISK_INFO{};
  Info->Protocol = {{}, Inquiry, Identify, SenseData, WhichIde};
  if (Identity == DISK_IDENTITY::ATA) {
    Info->Protocol.Interface = EFI_DISK_INFO_AHCI_INTERFACE_GUID;
    Info->Data.assign(ATA_IDENTIFY_SIZE, 0);
    PutField(Info->Data, ATA_SERIAL_OFFSET, ATA_SERIAL_SIZE, "TSD00001", true);
    PutField(Info->Data, ATA_MODEL_OFFSET, ATA_MODEL_SIZE, "Tessel SATA Disk", true);
  } else {
    Info->Protocol.Interface = EFI_DISK_INFO_SCSI_INTERFACE_GUID;
    Info->Data.assign(INQUIRY_SIZE, 0);
    PutField(Info->Data, INQUIRY_VENDOR_OFFSET, 8, "Tessel", false);
    PutField(Info->Data, INQUIRY_PRODUCT_OFFSET, 16, "SCSI Disk", false);
    PutField(Info->Data, INQUIRY_REVISION_OFFSET, 4, "1.0", false);
  }
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_DISK_INFO_PROTOCOL::GUID, &Info->Protocol}};
  EFI_HANDLE Handle = Disk;
  const EFI_STATUS Status = InstallProtocols(&Handle, Entries);
  if (EFI_ERROR(Status)) {
    delete Info;
    return Status;
  }
  // Entries is captured by value but points into Info, so the protocol has to be uninstalled
  // before Info is deleted.
  AtUninstall([Handle, Info, Entries] {
    (void)UninstallProtocols(Handle, Entries);
    delete Info;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
