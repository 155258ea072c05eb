// Type 13, BIOS Language Information.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints the BIOS language structure through one table, in which the 15 reserved bytes from 0x06
// run up to the current language string at 0x15.
constexpr SMBIOS_FIELD FIELDS[] = {DecimalField(0x04, 1), DecimalField(0x05, 1).From(2, 1), DumpField(0x06, 15),
                                   StringField(0x15)};
constexpr CHAR8 LABELS[] = "InstallableLanguages\0Flags\0Reserved\0CurrentLanguages";

}  // namespace

void DecodeBiosLanguage(const SMBIOS_STRUCTURE_VIEW& Structure) { PrintFields(Structure, FIELDS, LABELS); }
