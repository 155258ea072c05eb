// Type 36, Management Device Threshold Data.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Six words from 0x04 to 0x0F, in lower and upper pairs of rising severity. They are printed as
// raw hexadecimal, with no unit or sign applied, and matched to LABELS by position alone.
constexpr SMBIOS_FIELD FIELDS[] = {HexField(0x04, 2), HexField(0x06, 2), HexField(0x08, 2),
                                   HexField(0x0A, 2), HexField(0x0C, 2), HexField(0x0E, 2)};
constexpr CHAR8 LABELS[] =
    "LowerThresholdNonCritical\0UpperThresholdNonCritical\0LowerThresholdCritical\0UpperThresholdCritical\0"
    "LowerThresholdNonRecoverable\0UpperThresholdNonRecoverable";

}  // namespace

void DecodeManagementThreshold(const SMBIOS_STRUCTURE_VIEW& Structure) { PrintFields(Structure, FIELDS, LABELS); }
