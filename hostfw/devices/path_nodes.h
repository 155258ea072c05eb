// The device-path nodes of the devices' handles (UEFI 2.10, 10.3), built as the
// packed byte records a real firmware's drivers produce.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/uefi/protocols/device_path.h"

namespace hostfw {

#pragma pack(push, 1)
struct ACPI_HID_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Hid;
  UINT32 Uid;
};
static_assert(sizeof(ACPI_HID_NODE) == 12);

struct ACPI_ADR_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Adr;
};
static_assert(sizeof(ACPI_ADR_NODE) == 8);

struct PCI_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Function;
  UINT8 Device;
};
static_assert(sizeof(PCI_NODE) == 6);

struct UART_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  UINT64 BaudRate;
  UINT8 DataBits;
  UINT8 Parity;    // EFI_PARITY_TYPE
  UINT8 StopBits;  // EFI_STOP_BITS_TYPE
};
static_assert(sizeof(UART_NODE) == 19);

struct SATA_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 HbaPortNumber;
  UINT16 PortMultiplierPortNumber;
  UINT16 Lun;
};
static_assert(sizeof(SATA_NODE) == 10);

struct USB_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 ParentPortNumber;
  UINT8 InterfaceNumber;
};
static_assert(sizeof(USB_NODE) == 6);

struct MAC_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_MAC_ADDRESS MacAddress;
  UINT8 IfType;
};
static_assert(sizeof(MAC_NODE) == 37);

struct GUID_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(GUID_NODE) == 20);

struct HARD_DRIVE_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 PartitionNumber;
  UINT64 PartitionStart;
  UINT64 PartitionSize;
  UINT8 Signature[16];
  UINT8 MbrType;
  UINT8 SignatureType;
};
static_assert(sizeof(HARD_DRIVE_NODE) == 42);
static_assert(__builtin_offsetof(HARD_DRIVE_NODE, Signature) == 24);
static_assert(__builtin_offsetof(HARD_DRIVE_NODE, MbrType) == 40);
#pragma pack(pop)

constexpr UINT8 HW_PCI_DP = 0x01;
constexpr UINT8 ACPI_DP = 0x01;
constexpr UINT8 ACPI_ADR_DP = 0x03;
constexpr UINT8 MSG_USB_DP = 0x05;
constexpr UINT8 MSG_MAC_ADDR_DP = 0x0B;
constexpr UINT8 MSG_UART_DP = 0x0E;
constexpr UINT8 MSG_SATA_DP = 0x12;
constexpr UINT8 MEDIA_HARDDRIVE_DP = 0x01;
constexpr UINT8 MEDIA_PIWG_FW_FILE_DP = 0x06;
constexpr UINT8 MEDIA_PIWG_FW_VOL_DP = 0x07;

constexpr UINT32 EisaPnpId(UINT32 Product) { return (Product << 16) | 0x41D0; }
constexpr UINT8 MBR_TYPE_PCAT = 0x01;
constexpr UINT8 MBR_TYPE_EFI_PARTITION_TABLE_HEADER = 0x02;
constexpr UINT8 SIGNATURE_TYPE_MBR = 0x01;
constexpr UINT8 SIGNATURE_TYPE_GUID = 0x02;

// A device path under construction; Finish() appends the end node.
class PATH_BUILDER {
 public:
  template <typename NODE>
  PATH_BUILDER& Add(NODE Node, UINT8 Type, UINT8 SubType) {
    Node.Header.Type = Type;
    Node.Header.SubType = SubType;
    Node.Header.Length[0] = static_cast<UINT8>(sizeof(NODE));
    Node.Header.Length[1] = static_cast<UINT8>(sizeof(NODE) >> 8);
    const auto* Bytes = reinterpret_cast<const UINT8*>(&Node);
    Path.insert(Path.end(), Bytes, Bytes + sizeof(NODE));
    return *this;
  }
  PATH_BUILDER& PciRoot(UINT32 Uid);
  PATH_BUILDER& Pci(UINT8 Device, UINT8 Function);
  PATH_BUILDER& AcpiAdr(UINT32 Adr);
  // Fv(<guid>) and FvFile(<guid>): a firmware volume and a file in it.
  PATH_BUILDER& FirmwareVolume(const EFI_GUID& Volume);
  PATH_BUILDER& FirmwareFile(const EFI_GUID& File);
  // Appends the nodes of Path (without its end node).
  PATH_BUILDER& Append(const EFI_DEVICE_PATH_PROTOCOL* Path);
  std::vector<UINT8> Finish() const;

 private:
  std::vector<UINT8> Path;
};

// The bytes of a path in the UEFI text form (with its end node); empty when
// the text does not convert.
std::vector<UINT8> PathFromText(const char16_t* Text);

}  // namespace hostfw
