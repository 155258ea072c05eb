// Type 32, System Boot Information.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints the six reserved bytes and then the first status byte of a boot information structure,
// turning the status into text by a list of names and, beyond it, by ranges.
constexpr NAME_LIST STATES = Names(0,
                                   "No errors detected\0"
                                   "No bootable media\0"
                                   "\"normal\" operating system failed to load\0"
                                   "Firmware-detected hardware failure, including \"unknown\" failure types\0"
                                   "Operating system-detected hardware failure\0"
                                   "User-requested boot, usually through a keystroke\0"
                                   "System security violation\0"
                                   "Previously-requested image\0"
                                   "System watchdog timer expired, causing the system to reboot\0");
// The ranges start where STATES ends, at 9, and run on to 255 without a gap: 8 is the watchdog
// name and 128 a vendor value. A name added to STATES must move the first lower bound.
constexpr NAME_RANGE STATE_RANGES[] = {
    {9, 127, "Reserved for future assignment by this specification"},
    {128, 191, "Vendor/OEM-specific implementations"},
    {192, 255, "Product-specific implementations"},
};

}  // namespace

void DecodeBootInformation(const SMBIOS_STRUCTURE_VIEW& Structure) {
  if (Structure.Has(0x04, 6)) PrintDump("Reserved", Structure.Data + 0x04, 6);
  if (Structure.Has(0x0A, 1))
    PrintLabelledName("System Boot Status: ",
                      NameOrRange(STATES, STATE_RANGES, Structure.Byte(0x0A), "Undefined Value"));
}
