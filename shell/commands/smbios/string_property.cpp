// Type 46, String Property.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// The list starts at 1, so ID 0 has no name.
constexpr NAME_LIST PROPERTIES = Names(1, "UEFI device path\0");
// Both ends are meant as part of the range: 0xBFFF is still the BIOS vendor's. ID 2 has neither
// name nor range and shows "Reserved".
constexpr NAME_RANGE PROPERTY_RANGES[] = {
    {0x8000, 0xBFFF, "BIOS vendor defined"},
    {0xC000, 0xFFFF, "OEM defined"},
};

constexpr SMBIOS_FIELD FIELDS[] = {StringField(0x06), HexField(0x07, 2)};
constexpr CHAR8 LABELS[] = "StringPropertyValue\0ParentHandle";

}  // namespace

void DecodeStringProperty(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // Only the ID is required here; PrintFields checks the others itself.
  if (!Structure.Has(0x04, 2)) return;
  SmbiosPrint("String Property ID: %a\r\n",
              NameOrRange(PROPERTIES, PROPERTY_RANGES, Structure.Word(0x04), "Reserved"));
  PrintFields(Structure, FIELDS, LABELS);
}
