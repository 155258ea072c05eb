// A disk by what it says of itself: ATA identify data (model and serial) or
// SCSI inquiry data (vendor and product), or the kind of SD/MMC card.
#include "devpath/devpath.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/disk_info.h"
#include "portico/bootlib/boot_description.h"
#include "portico/bootlib/description_text.h"

namespace {

constexpr UINTN ATA_IDENTIFY_SIZE = 512;
constexpr UINTN ATA_SERIAL_OFFSET = 20;  // words 10-19
constexpr UINTN ATA_SERIAL_SIZE = 20;
constexpr UINTN ATA_MODEL_OFFSET = 54;  // words 27-46
constexpr UINTN ATA_MODEL_SIZE = 40;
constexpr UINTN INQUIRY_SIZE = 96;
constexpr UINTN INQUIRY_VENDOR_OFFSET = 8;
constexpr UINTN INQUIRY_VENDOR_SIZE = 8;
constexpr UINTN INQUIRY_PRODUCT_OFFSET = 16;
constexpr UINTN INQUIRY_PRODUCT_SIZE = 16;

bool IsInterface(const EFI_DISK_INFO_PROTOCOL* Info, const EFI_GUID& Guid) {
  return CompareMem(&Info->Interface, &Guid, sizeof(Guid)) == 0;
}

// Joins the fields with one space and hands the text to TidyResult. SwapWords applies to both
// fields, and an append that fails gives nullptr, not half a description.
CHAR16* TwoFields(const UINT8* First, UINTN FirstSize, const UINT8* Second, UINTN SecondSize, bool SwapWords) {
  STRING_BUILDER Text;
  if (!AppendAsciiField(Text, First, FirstSize, SwapWords) || !Text.TryAppendChar(u' ') ||
      !AppendAsciiField(Text, Second, SecondSize, SwapWords)) {
    return nullptr;
  }
  return TidyResult(Text);
}

CHAR16* FromIdentify(EFI_DISK_INFO_PROTOCOL* Info) {
  UINT8 Data[ATA_IDENTIFY_SIZE] = {};
  UINT32 Size = sizeof(Data);
  // Size goes in as the buffer's capacity and is checked again afterwards. The model ends at 54 +
  // 40 = 94, past the serial's end at 20 + 20 = 40, so this one test covers both fields.
  if (EFI_ERROR(Info->Identify(Info, Data, &Size)) || Size < ATA_MODEL_OFFSET + ATA_MODEL_SIZE) return nullptr;
  // The model is put first although the serial lies earlier in the data. ATA strings hold the two
  // characters of each word in swapped order, hence true.
  return TwoFields(Data + ATA_MODEL_OFFSET, ATA_MODEL_SIZE, Data + ATA_SERIAL_OFFSET, ATA_SERIAL_SIZE, true);
}

CHAR16* FromInquiry(EFI_DISK_INFO_PROTOCOL* Info) {
  UINT8 Data[INQUIRY_SIZE] = {};
  UINT32 Size = sizeof(Data);
  // The product ends at 16 + 16 = 32 and the vendor at 16, so 32 bytes are enough for both.
  if (EFI_ERROR(Info->Inquiry(Info, Data, &Size)) || Size < INQUIRY_PRODUCT_OFFSET + INQUIRY_PRODUCT_SIZE) {
    return nullptr;
  }
  // Inquiry text is already in reading order, so nothing is swapped.
  return TwoFields(Data + INQUIRY_VENDOR_OFFSET, INQUIRY_VENDOR_SIZE, Data + INQUIRY_PRODUCT_OFFSET,
                   INQUIRY_PRODUCT_SIZE, false);
}

// SD and eMMC cards have no identify strings a user knows; the path says which.
CHAR16* FromCardPath(EFI_HANDLE Handle) {
  STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Handle);
  if (Path.IsError()) return nullptr;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path.Value(); Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    // Nodes of other types, and messaging nodes of other kinds, are stepped over; the first SD or
    // eMMC node decides.
    if (DevicePathType(Node) != MESSAGING_DEVICE_PATH) continue;
    if (DevicePathSubType(Node) == MSG_SD_DP) return StrDup(u"SD Device");
    if (DevicePathSubType(Node) == MSG_EMMC_DP) return StrDup(u"eMMC Device");
  }
  return nullptr;
}

}  // namespace

// The Interface GUID tells which command's data the protocol holds, and so which reader fits. USB
// disks share the SCSI branch because USB mass storage answers SCSI inquiries. An interface not
// listed here, or a reader that fails, gives nullptr.
CHAR16* DescribeDiskInfo(EFI_HANDLE Handle) {
  STATUS_OR<EFI_DISK_INFO_PROTOCOL*> Found = HandleProtocolOf<EFI_DISK_INFO_PROTOCOL>(Handle);
  if (Found.IsError()) return nullptr;
  EFI_DISK_INFO_PROTOCOL* Info = Found.Value();
  if (IsInterface(Info, EFI_DISK_INFO_AHCI_INTERFACE_GUID) || IsInterface(Info, EFI_DISK_INFO_IDE_INTERFACE_GUID)) {
    return FromIdentify(Info);
  }
  if (IsInterface(Info, EFI_DISK_INFO_SCSI_INTERFACE_GUID) || IsInterface(Info, EFI_DISK_INFO_USB_INTERFACE_GUID)) {
    return FromInquiry(Info);
  }
  if (IsInterface(Info, EFI_DISK_INFO_SD_MMC_INTERFACE_GUID)) return FromCardPath(Handle);
  return nullptr;
}
