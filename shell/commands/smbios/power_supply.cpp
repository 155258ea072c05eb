// Type 39, System Power Supply.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints a power supply's identity and maximum capacity, then its packed characteristics word,
// then the handles of its probes and cooling device. Two field tables surround
// PrintCharacteristics because the word at 0x0E lies between them and holds several values in one
// field. The three name lists serve only that word, and gaps in them read as "Reserved".
constexpr SMBIOS_FIELD IDENTITY[] = {HexField(0x04, 1),  StringField(0x05), StringField(0x06), StringField(0x07),
                                     StringField(0x08),  StringField(0x09), StringField(0x0A), StringField(0x0B),
                                     HexField(0x0C, 2)};
constexpr CHAR8 IDENTITY_LABELS[] =
    "PowerUnitGroup\0Location\0DeviceName\0Manufacturer\0SerialNumber\0AssetTagNumber\0ModelPartNumber\0"
    "RevisionLevel\0MaxPowerCapacity";

constexpr SMBIOS_FIELD HANDLES[] = {HexField(0x10, 2), HexField(0x12, 2), HexField(0x14, 2)};
constexpr CHAR8 HANDLE_LABELS[] = "InputVoltageProbeHandle\0CoolingDeviceHandle\0InputCurrentProbeHandle";

constexpr NAME_LIST SUPPLY_TYPES = Names(1,
                                         "Other\0"
                                         "Unknown\0"
                                         "Linear\0"
                                         "Switching\0"
                                         "Battery\0"
                                         "UPS\0"
                                         "Converter\0"
                                         "Regulator\0");
// Three bits can hold 0 to 7 but only 1 to 5 have names, so 0, 6 and 7 print as "Reserved".
constexpr NAME_LIST SUPPLY_STATES = Names(1,
                                          "Other\0"
                                          "Unknown\0"
                                          "OK\0"
                                          "Non-critical\0"
                                          "Critical; power supply has failed and has been taken off-line\0");
constexpr NAME_LIST VOLTAGE_SWITCHING = Names(1,
                                              "Other\0"
                                              "Unknown\0"
                                              "Manual\0"
                                              "Auto-switch\0"
                                              "Wide range\0"
                                              "Not applicable\0");

// Gives a printable name for any value, which the %a conversions in PrintCharacteristics rely on.
const CHAR8* NameOrReserved(const NAME_LIST& List, UINTN Value) {
  const CHAR8* Name = NameOf(List, Value);
  return Name == nullptr ? "Reserved" : Name;
}

// Splits the word into type (bits 13:10), status (9:7), voltage switching (6:3) and three flags.
// For example, 0x11A3 gives type 4 "Switching", status 3 "OK" and switching 4 "Auto-switch", and
// the flags say plugged in, present and hot-replaceable.
void PrintCharacteristics(UINT16 Characteristics) {
  SmbiosPrint("Power Supply Characteristics: \r\n");
  // Set reserved bits are only reported; the rest of the word is still decoded.
  if ((Characteristics & 0xC000) != 0) SmbiosPrint("Bits 15:14 are reserved bits, must be zero\r\n");
  SmbiosPrint("Type - %a\r\n Status - %a\r\nInput Voltage Range Switching - %a\r\n",
              NameOrReserved(SUPPLY_TYPES, Characteristics >> 10 & 0x0F),
              NameOrReserved(SUPPLY_STATES, Characteristics >> 7 & 0x07),
              NameOrReserved(VOLTAGE_SWITCHING, Characteristics >> 3 & 0x0F));
  // This flag has the opposite sense to the next two: a set bit means unplugged, so a word of zero
  // reads as plugged in.
  SmbiosPrint((Characteristics & 0x04) != 0 ? "Power supply is unplugged from the wall\r\n"
                                            : "Power supply is plugged into the wall\r\n");
  SmbiosPrint((Characteristics & 0x02) != 0 ? "Power supply is present\r\n" : "Power supply is not present\r\n");
  SmbiosPrint((Characteristics & 0x01) != 0 ? "Power supply is hot-replaceable\r\n"
                                            : "Power supply is not hot-replaceable\r\n");
}

}  // namespace

void DecodePowerSupply(const SMBIOS_STRUCTURE_VIEW& Structure) {
  PrintFields(Structure, IDENTITY, IDENTITY_LABELS);
  // When the structure ends before this word the characteristics are left out, rather than shown
  // as if the word were zero.
  if (Structure.Has(0x0E, 2)) PrintCharacteristics(Structure.Word(0x0E));
  PrintFields(Structure, HANDLES, HANDLE_LABELS);
}
