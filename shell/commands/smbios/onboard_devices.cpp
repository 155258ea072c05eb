// Type 10, On Board Devices Information (obsolete since 2.6, still found).
#include "shell/commands/smbios/onboard_device_types.h"
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

constexpr UINTN DEVICE_ENTRY_SIZE = 2;

}  // namespace

void PrintOnboardDeviceType(UINT8 TypeAndStatus) {
  SmbiosPrint((TypeAndStatus & 0x80) != 0 ? "Device Enabled\n" : "Device Disabled\n");
  PrintValueName("Device Type: ", ONBOARD_DEVICE_TYPES, TypeAndStatus & 0x7F);
}

// Each device is two bytes after the header; a Length that holds no whole
// entry holds no device.
void DecodeOnboardDevices(const SMBIOS_STRUCTURE_VIEW& Structure) {
  for (UINTN Offset = 0x04; Structure.Has(Offset, DEVICE_ENTRY_SIZE); Offset += DEVICE_ENTRY_SIZE) {
    PrintOnboardDeviceType(Structure.Byte(Offset));
    SmbiosPrint("Description String: ");
    PrintTableText(Structure.StringOrEmpty(Structure.Byte(Offset + 1)));
    SmbiosPrint("\n");
  }
}
