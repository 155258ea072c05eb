// Type 34, Management Device.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// The position in this array is what EnumField names in FIELDS: 0 for the device type, 1 for the
// address type. Both count from 1, so device type 3 is the LM75 and address type 3 the I/O port.
constexpr NAME_LIST LISTS[] = {
    Names(1,
          "Other\0"
          "Unknown\0"
          "National Semiconductor LM75\0"
          "National Semiconductor LM78\0"
          "National Semiconductor LM79\0"
          "National Semiconductor LM80\0"
          "National Semiconductor LM81\0"
          "Analog Devices ADM9240\0"
          "Dallas Semiconductor DS1780\0"
          "Maxim 1617\0"
          "Genesys GL518SM\0"
          "Winbond W83781D\0"
          "Holtek HT82H791\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "I/O Port\0"
          "Memory\0"
          "SM Bus\0"),
};

// The address is four bytes wide, from 0x06 to 0x09, which puts its type at 0x0A. A field added
// here needs its label at the same place in LABELS.
constexpr SMBIOS_FIELD FIELDS[] = {StringField(0x04), EnumField(0x05, 0), HexField(0x06, 4), EnumField(0x0A, 1)};
constexpr CHAR8 LABELS[] = "Description\0Management Device Type:\0Address\0Management Device - Address Type:";

}  // namespace

void DecodeManagementDevice(const SMBIOS_STRUCTURE_VIEW& Structure) { PrintFields(Structure, FIELDS, LABELS, LISTS); }
