// Type 21, Built-in Pointing Device.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints the kind of pointing device, its interface and its number of buttons. The type goes
// through PrintFields with a one-entry table, while the interface is looked up by hand because its
// values fall into two runs. The type, interface and button lines follow the order of their bytes,
// 0x04 to 0x06.
constexpr NAME_LIST INTERFACES = Names(1,
                                       "Other\0"
                                       "Unknown\0"
                                       "Serial\0"
                                       "PS/2\0"
                                       "Infrared\0"
                                       "HP-HIL\0"
                                       "Bus mouse\0"
                                       "ADB (Apple Desktop Bus)\0");
// These names cover 0xA0 to 0xA4, so 0xA2 is USB. The plain "Bus mouse" is value 7 of INTERFACES,
// and the two runs do not overlap.
constexpr NAME_LIST BUS_MOUSE_INTERFACES = Names(0xA0,
                                                 "Bus mouse DB-9\0"
                                                 "Bus mouse micro-DIN\0"
                                                 "USB\0"
                                                 "I2C\0"
                                                 "SPI\0");

constexpr NAME_LIST LISTS[] = {Names(1,
                                     "Other\0"
                                     "Unknown\0"
                                     "Mouse\0"
                                     "Track Ball\0"
                                     "Track Point\0"
                                     "Glide Point\0"
                                     "Touch Pad\0"
                                     "Touch Screen\0"
                                     "Optical Sensor\0")};

// The 0 picks the first and only list in LISTS, the device types.
constexpr SMBIOS_FIELD TYPE[] = {EnumField(0x04, 0)};
constexpr CHAR8 TYPE_LABELS[] = "Pointing Device - Type: ";

}  // namespace

void DecodePointingDevice(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The button count at 0x06 is the last byte read, so this one check also covers the direct read
  // of 0x05.
  if (!Structure.Has(0x06, 1)) return;
  PrintFields(Structure, TYPE, TYPE_LABELS, LISTS);
  const UINT8 Interface = Structure.Byte(0x05);
  const CHAR8* Name = NameOf(INTERFACES, Interface);
  // The high run is tried only when the low one has no name; a value such as 0x09, in neither,
  // prints as "Undefined Value".
  if (Name == nullptr) Name = NameOf(BUS_MOUSE_INTERFACES, Interface);
  PrintLabelledName("Pointing Device - Interface:", Name == nullptr ? "Undefined Value" : Name);
  // The count is in hexadecimal, so 16 buttons read as 0x10.
  SmbiosPrint("NumberOfButtons: 0x%x\n", static_cast<UINT32>(Structure.Byte(0x06)));
}
