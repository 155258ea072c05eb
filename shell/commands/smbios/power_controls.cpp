// Type 25, System Power Controls: the next scheduled power-on, in BCD.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints the five bytes from month to second as hexadecimal fields, which shows BCD correctly as
// it stands: a stored hour of 0x23 reads as 23, where decimal output would give 35.
constexpr SMBIOS_FIELD FIELDS[] = {HexField(0x04, 1), HexField(0x05, 1), HexField(0x06, 1), HexField(0x07, 1),
                                   HexField(0x08, 1)};
constexpr CHAR8 LABELS[] =
    "NextScheduledPowerOnMonth\0NextScheduledPowerOnDayOfMonth\0NextScheduledPowerOnHour\0"
    "NextScheduledPowerOnMinute\0NextScheduledPowerOnSecond";

}  // namespace

void DecodePowerControls(const SMBIOS_STRUCTURE_VIEW& Structure) { PrintFields(Structure, FIELDS, LABELS); }
