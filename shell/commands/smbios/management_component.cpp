// Type 35, Management Device Component.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// The second argument of HexField is the width in bytes, so the three handles follow one another
// as words from 0x05. Each field takes the label at the same position in LABELS.
constexpr SMBIOS_FIELD FIELDS[] = {StringField(0x04), HexField(0x05, 2), HexField(0x07, 2), HexField(0x09, 2)};
constexpr CHAR8 LABELS[] = "Description\0ManagementDeviceHandle\0ComponentHandle\0ThresholdHandle";

}  // namespace

void DecodeManagementComponent(const SMBIOS_STRUCTURE_VIEW& Structure) { PrintFields(Structure, FIELDS, LABELS); }
