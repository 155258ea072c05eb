// Type 2, Baseboard (or Module) Information.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints a baseboard structure from tables alone: FIELDS gives each value's place and kind, LABELS
// its caption in the same order, and LISTS the texts for the flag bits and the board type.
constexpr NAME_LIST LISTS[] = {
    Names(0,
          "Hosting board\0"
          "Requires at least one daughter board\0"
          "Removable\0"
          "Replaceable\0"
          "Hot swappable\0"),
    Names(1,
          "Unknown\0"
          "Other\0"
          "Server Blade\0"
          "Connectivity Switch\0"
          "System Management Module\0"
          "Processor Module\0"
          "I/O Module\0"
          "Memory Module\0"
          "Daughter board\0"
          "Motherboard (includes processor, memory, and I/O)\0"
          "Processor/Memory Module\0"
          "Processor/IO Module\0"
          "Interconnect board\0"),
};

// The last argument of BitsField and EnumField picks the entry of LISTS: 0 for the flags, 1 for
// the board type. Board types count from 1, so 0x0A is the motherboard entry.
constexpr SMBIOS_FIELD FIELDS[] = {
    StringField(0x04), StringField(0x05), StringField(0x06),  StringField(0x07),   StringField(0x08),
    BitsField(0x09, 1, 0), StringField(0x0A), HexField(0x0B, 2), EnumField(0x0D, 1),
};
constexpr CHAR8 LABELS[] =
    "Manufacturer\0ProductName\0Version\0SerialNumber\0AssetTag\0Base Board Feature Flags:\0LocationInChassis\0"
    "ChassisHandle\0Base Board Board Type:";

}  // namespace

void DecodeBaseBoard(const SMBIOS_STRUCTURE_VIEW& Structure) { PrintFields(Structure, FIELDS, LABELS, LISTS); }
