// Type 1, System Information.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// An array of one list, because EnumField(0x18, 0) names its list by index. The names start at 0,
// so a value of 6 is Power Switch.
constexpr NAME_LIST WAKE_UP_TYPES[] = {Names(0,
                                             "Reserved\0"
                                             "Other\0"
                                             "Unknown\0"
                                             "APM Timer\0"
                                             "Modem Ring\0"
                                             "LAN Remote\0"
                                             "Power Switch\0"
                                             "PCI PME#\0"
                                             "AC Power Restored\0")};

// The 16 bytes at 0x08 run to 0x17, which puts the wake-up type at 0x18.
constexpr SMBIOS_FIELD FIELDS[] = {
    StringField(0x04), StringField(0x05),           StringField(0x06),           StringField(0x07),
    DumpField(0x08, 16), EnumField(0x18, 0), StringField(0x19).From(2, 4), StringField(0x1A).From(2, 4),
};
// Eight labels for the eight entries of FIELDS, matched by position; inserting one without the
// other would mislabel what follows.
constexpr CHAR8 LABELS[] =
    "Manufacturer\0ProductName\0Version\0SerialNumber\0Uuid\0System Wakeup Type:\0SKUNumber\0Family";

}  // namespace

void DecodeSystemInformation(const SMBIOS_STRUCTURE_VIEW& Structure) {
  PrintFields(Structure, FIELDS, LABELS, WAKE_UP_TYPES);
}
