// Type 22, Portable Battery.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints a battery's identity, chemistry, capacity and voltage, followed by its Smart Battery
// values. The work is split into two PrintFields calls around the packed manufacture date at 0x12,
// which needs decoding by hand, so the output keeps the order of the offsets. There is no length
// check up front; the date has its own.
constexpr NAME_LIST LISTS[] = {Names(1,
                                     "Other\0"
                                     "Unknown\0"
                                     "Lead Acid\0"
                                     "Nickel Cadmium\0"
                                     "Nickel metal hydride\0"
                                     "Lithium-ion\0"
                                     "Zinc air\0"
                                     "Lithium Polymer\0")};

constexpr SMBIOS_FIELD FIELDS[] = {
    StringField(0x04),           StringField(0x05),           StringField(0x06),           StringField(0x07),
    StringField(0x08),           EnumField(0x09, 0),          HexField(0x0A, 2),           HexField(0x0C, 2),
    StringField(0x0E),           HexField(0x0F, 1),           HexField(0x10, 2).From(2, 2),
};
constexpr CHAR8 LABELS[] =
    "Location\0Manufacturer\0ManufactureDate\0SerialNumber\0DeviceName\0Portable Battery - Device Chemistry:\0"
    "DeviceCapacity\0DesignVoltage\0SBDSVersionNumber\0MaximumErrorInBatteryData\0SBDSSerialNumber";

// These fields lie after the date, and like it they are shown only from version 2.2 on.
constexpr SMBIOS_FIELD TAIL[] = {StringField(0x14).From(2, 2), HexField(0x15, 1).From(2, 2),
                                 HexField(0x16, 4).From(2, 2)};
constexpr CHAR8 TAIL_LABELS[] = "SBDSDeviceChemistry\0DesignCapacityMultiplier\0OEMSpecific";

}  // namespace

void DecodePortableBattery(const SMBIOS_STRUCTURE_VIEW& Structure) {
  PrintFields(Structure, FIELDS, LABELS, LISTS);
  // The date packs the day in bits 4:0, the month in 8:5 and the years since
  // 1980 in 15:9.
  if (Structure.AtLeast(2, 2) && Structure.Has(0x12, 2)) {
    // For example, 0x2A6F holds day 15, month 3 and year 21, and prints as 15/03/2001, day first.
    const UINT16 Date = Structure.Word(0x12);
    SmbiosPrint("SBDS Manufacture Date: %02d/%02d/%4d\r\n", Date & 0x1F, Date >> 5 & 0x0F, 1980 + (Date >> 9));
  }
  PrintFields(Structure, TAIL, TAIL_LABELS);
}
