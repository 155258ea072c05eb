// Type 23, System Reset.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Four names for a two-bit value, so each value the masks below can yield has one. Both boot
// option fields use this list.
constexpr NAME_LIST BOOT_OPTIONS = Names(0,
                                         "Reserved, do not use\0"
                                         "Operating System\0"
                                         "System utilities\0"
                                         "Do not reboot\0");

// Four 16-bit values back to back from 0x05, in the order of LABELS.
constexpr SMBIOS_FIELD FIELDS[] = {HexField(0x05, 2), HexField(0x07, 2), HexField(0x09, 2), HexField(0x0B, 2)};
constexpr CHAR8 LABELS[] = "ResetCount\0ResetLimit\0TimerInterval\0Timeout";

}  // namespace

void DecodeSystemReset(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // Only the capability byte is required here, so a structure that ends after it still shows its
  // flags.
  if (!Structure.Has(0x04, 1)) return;
  const UINT8 Capabilities = Structure.Byte(0x04);
  SmbiosPrint("System Reset Capabilities: \r\n");
  SmbiosPrint((Capabilities & 0x20) != 0 ? "Watchdog timer present\r\n" : "Watchdog timer not present\r\n");
  // The shift binds tighter than the mask, so this takes bits 4:3 and the next line bits 2:1. 0x33
  // gives 2, System utilities, for the limit and 1, Operating System, for the other.
  PrintLabelledName("Boot Option on Limit:", NameOf(BOOT_OPTIONS, Capabilities >> 3 & 3));
  PrintLabelledName("Boot Option:", NameOf(BOOT_OPTIONS, Capabilities >> 1 & 3));
  SmbiosPrint((Capabilities & 0x01) != 0 ? "System Reset enabled\r\n" : "System Reset disabled\r\n");
  if ((Capabilities & 0xC0) != 0) SmbiosPrint("Bits 7:6 are reserved bits, must be zero\r\n");
  PrintFields(Structure, FIELDS, LABELS);
}
