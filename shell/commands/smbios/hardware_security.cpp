// Type 24, Hardware Security.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Two bits hold 0 to 3 and there are four names, so no setting is left without one.
constexpr NAME_LIST STATES = Names(0,
                                   "Disabled\0"
                                   "Enabled\0"
                                   "Not Implemented\0"
                                   "Unknown\0");

// Each setting is two bits, from bits 7:6 down to 1:0.
constexpr CHAR8 SETTINGS[] =
    "Power-on Password Status: \0Keyboard Password Status: \0Administrator Password Status: \0"
    "Front Panel Reset Status: ";

}  // namespace

void DecodeHardwareSecurity(const SMBIOS_STRUCTURE_VIEW& Structure) {
  if (!Structure.Has(0x04, 1)) return;
  const UINT8 Settings = Structure.Byte(0x04);
  SmbiosPrint("Hardware Security Settings: \r\n");
  const CHAR8* Label = SETTINGS;
  // Label and Shift advance together, so the label order must stay that of the bit pairs, highest
  // first. Settings 0x1B is 00 01 10 11 in binary and prints Disabled, Enabled, Not Implemented,
  // Unknown.
  for (UINT32 Shift = 6;; Shift -= 2) {
    SmbiosPrint("%a%a\r\n", Label, NameOf(STATES, Settings >> Shift & 3));
    // The exit sits before the step because Shift is unsigned and would wrap below 0, and because
    // no label follows the last one.
    if (Shift == 0) return;
    while (*Label != '\0') ++Label;
    ++Label;
  }
}
