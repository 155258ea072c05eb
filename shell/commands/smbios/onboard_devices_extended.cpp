// Type 41, Onboard Devices Extended Information.
#include "shell/commands/smbios/onboard_device_types.h"
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints a type 41 device in offset order: its designation, then the enabled bit and device type
// through the same PrintOnboardDeviceType that type 10 uses, then its place. A structure too short
// for the type byte at 0x05 prints nothing.
constexpr SMBIOS_FIELD PLACE[] = {HexField(0x06, 1), HexField(0x07, 2), HexField(0x09, 1), HexField(0x0A, 1)};
constexpr CHAR8 PLACE_LABELS[] = "Device Type Instance\0Segment Group Number\0Bus Number\0Device/Function Number";

}  // namespace

void DecodeOnboardDeviceExtended(const SMBIOS_STRUCTURE_VIEW& Structure) {
  if (!Structure.Has(0x05, 1)) return;
  PrintStringField(Structure, "Reference Designation", 0x04);
  PrintOnboardDeviceType(Structure.Byte(0x05));
  PrintFields(Structure, PLACE, PLACE_LABELS);
}
