/*
 * Finds the function that describes a given protocol on a handle and calls it. The lookup is a
 * linear search through a constant table pairing protocol GUIDs with detail functions, so
 * supporting another protocol means adding a table row and its function.
 */
#include "shell/commands/drivers/protocol_details.h"

#include "platform/uefi/protocols/adapter_information.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/bus_driver_override.h"
#include "platform/uefi/protocols/debug_support.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/driver_supported_efi_version.h"
#include "platform/uefi/protocols/edid.h"
#include "platform/uefi/protocols/firmware_management.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/partition_info.h"
#include "platform/uefi/protocols/pci_io.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/uefi/protocols/usb_io.h"

namespace {

// One row of the table; neither member may be nullptr, because the lookup dereferences the GUID
// and calls the function without a test.
struct DETAIL_ENTRY {
  // Points at the protocol type's static GUID, so the table holds no copies and can be constexpr.
  const EFI_GUID* Protocol;
  PROTOCOL_DETAIL Detail;
};

// The seventeen protocols with details, in the order of the name table.
constexpr DETAIL_ENTRY DETAILS[] = {
    {&EFI_LOADED_IMAGE_PROTOCOL::GUID, LoadedImageDetail},
    {&EFI_DEVICE_PATH_PROTOCOL::GUID, DevicePathDetail},
    {&EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL::GUID, ImageDevicePathDetail},
    {&EFI_BUS_SPECIFIC_DRIVER_OVERRIDE_PROTOCOL::GUID, BusSpecificDriverOverrideDetail},
    {&EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL::GUID, SupportedEfiVersionDetail},
    {&EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::GUID, TextOutDetail},
    {&EFI_GRAPHICS_OUTPUT_PROTOCOL::GUID, GraphicsOutputDetail},
    {&EFI_EDID_DISCOVERED_PROTOCOL::GUID, EdidDiscoveredDetail},
    {&EFI_EDID_ACTIVE_PROTOCOL::GUID, EdidActiveDetail},
    {&EFI_BLOCK_IO_PROTOCOL::GUID, BlockIoDetail},
    {&EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, RootBridgeDetail},
    {&EFI_PCI_IO_PROTOCOL::GUID, PciIoDetail},
    {&EFI_USB_IO_PROTOCOL::GUID, UsbIoDetail},
    {&EFI_DEBUG_SUPPORT_PROTOCOL::GUID, DebugSupportDetail},
    {&EFI_FIRMWARE_MANAGEMENT_PROTOCOL::GUID, FirmwareManagementDetail},
    {&EFI_ADAPTER_INFORMATION_PROTOCOL::GUID, AdapterInfoDetail},
    {&EFI_PARTITION_INFO_PROTOCOL::GUID, PartitionInfoDetail},
};

}  // namespace

// The first row with an equal GUID decides, and its result is returned unchanged, even if it is
// nullptr. Verbose is passed through for the detail function to interpret.
CHAR16* GetProtocolDetail(EFI_HANDLE Handle, const EFI_GUID& Protocol, BOOLEAN Verbose) {
  for (const DETAIL_ENTRY& Entry : DETAILS) {
    if (*Entry.Protocol == Protocol) return Entry.Detail(Handle, Verbose);
  }
  // No row matched: the protocol has no detail function, and the caller has to cope with nullptr.
  return nullptr;
}
