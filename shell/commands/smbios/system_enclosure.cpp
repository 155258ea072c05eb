// Type 3, System Enclosure or Chassis.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Numbered from 1 in value order, so 3 is Desktop and 36 is Stick PC. A new name belongs at the
// end; one put in the middle would shift the value of those after it.
constexpr NAME_LIST CHASSIS_TYPES = Names(1,
                                          "Other\0"
                                          "Unknown\0"
                                          "Desktop\0"
                                          "Low Profile Desktop\0"
                                          "Pizza Box\0"
                                          "Mini Tower\0"
                                          "Tower\0"
                                          "Portable\0"
                                          "Laptop\0"
                                          "Notebook\0"
                                          "Hand Held\0"
                                          "Docking Station\0"
                                          "All in One\0"
                                          "Sub Notebook\0"
                                          "Space-saving\0"
                                          "Lunch Box\0"
                                          "Main Server Chassis\0"
                                          "Expansion Chassis\0"
                                          "SubChassis\0"
                                          "Bus Expansion Chassis\0"
                                          "Peripheral Chassis\0"
                                          "RAID Chassis\0"
                                          "Rack Mount Chassis\0"
                                          "Sealed-case PC\0"
                                          "Multi-system chassis\0"
                                          "Compact PCI\0"
                                          "Advanced TCA\0"
                                          "Blade\0"
                                          "Blade Enclosure\0"
                                          "Tablet\0"
                                          "Convertible\0"
                                          "Detachable\0"
                                          "IoT Gateway\0"
                                          "Embedded PC\0"
                                          "Mini PC\0"
                                          "Stick PC\0");

// Shared by the boot-up, power supply and thermal bytes, so 3 reads Safe for all three.
constexpr NAME_LIST CHASSIS_STATES = Names(1,
                                           "Other\0"
                                           "Unknown\0"
                                           "Safe\0"
                                           "Warning\0"
                                           "Critical\0"
                                           "Non-recoverable\0");

constexpr NAME_LIST SECURITY_STATES = Names(1,
                                            "Other\0"
                                            "Unknown\0"
                                            "None\0"
                                            "External interface locked out\0"
                                            "External interface enabled\0");

// Offsets 0x0D to 0x14: one four-byte value, then four single bytes. The last two are shown here
// as plain numbers and read again in DecodeSystemEnclosure, as the count and record length of the
// contained elements.
constexpr SMBIOS_FIELD SIZES[] = {DumpField(0x0D, 4).From(2, 3), DecimalField(0x11, 1).From(2, 3),
                                  DecimalField(0x12, 1).From(2, 3), DecimalField(0x13, 1).From(2, 3),
                                  DecimalField(0x14, 1).From(2, 3)};
// One label per entry of SIZES, in the same order and parted by NULs, so a new field needs its
// label at the same place. The literal's own terminator closes the last label.
constexpr CHAR8 SIZE_LABELS[] =
    "OemDefined\0Height\0NumberofPowerCords\0ContainedElementCount\0ContainedElementRecordLength";

constexpr CHAR8 STATUS_MESSAGE[] = "System Enclosure or Chassis Status: ";

// Which goes out as the format string, so it must be plain text without a percent sign. The same
// STATUS_MESSAGE follows each time, and Which is what tells the three lines apart.
void PrintState(const CHAR8* Which, UINT8 State) {
  SmbiosPrint(Which);
  PrintValueName(STATUS_MESSAGE, CHASSIS_STATES, State);
}

void PrintContainedElements(const SMBIOS_STRUCTURE_VIEW& Structure, UINTN Count, UINTN RecordLength) {
  for (UINTN Element = 0; Element < Count; ++Element) {
    // The elements start right after the record length byte at 0x14. With a RecordLength of 3 they
    // lie at 0x15, 0x18 and 0x1B.
    const UINTN Offset = 0x15 + Element * RecordLength;
    // Count is only what the structure declares and may exceed what the formatted area holds. The
    // first record that does not fit whole ends the list instead of being shown in part.
    if (!Structure.Has(Offset, RecordLength)) return;
    SmbiosPrint("Contained Element %d: ", static_cast<UINT32>(Element + 1));
    for (UINTN Byte = 0; Byte < RecordLength; ++Byte) SmbiosPrint("%02X ", Structure.Byte(Offset + Byte));
    SmbiosPrint("\n");
  }
}

}  // namespace

void DecodeSystemEnclosure(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // This also covers 0x04, the manufacturer's string number, which is used before the type is
  // read.
  if (!Structure.Has(0x05, 1)) return;
  PrintStringField(Structure, "Manufacturer", 0x04);
  const UINT8 Type = Structure.Byte(0x05);
  SmbiosPrint("Type: %u\n", Type);
  // Bit 7 is the lock flag and the low seven bits are the type: 0x83 is printed as 131, looked up
  // as 3, Desktop, and then reported as locked.
  PrintValueName("System Enclosure or Chassis Types:", CHASSIS_TYPES, Type & 0x7F);
  if ((Type & 0x80) != 0) SmbiosPrint("Chassis Lock present\r\n");
  // Testing the last of the three string numbers covers the two before it.
  if (Structure.Has(0x08, 1)) {
    PrintStringField(Structure, "Version", 0x06);
    PrintStringField(Structure, "SerialNumber", 0x07);
    PrintStringField(Structure, "AssetTag", 0x08);
  }
  // One test serves the four state bytes at 0x09 to 0x0C.
  if (!Structure.Has(0x0C, 1)) return;
  PrintState("Bootup state ", Structure.Byte(0x09));
  PrintState("Power Supply State ", Structure.Byte(0x0A));
  PrintState("Thermal state ", Structure.Byte(0x0B));
  SmbiosPrint("Security Status ");
  PrintValueName("System Enclosure or Chassis Security Status: ", SECURITY_STATES, Structure.Byte(0x0C));
  PrintFields(Structure, SIZES, SIZE_LABELS);
  // The two bytes below are read directly, so version and length are both tested first. A
  // structure that is older or shorter ends here, without a SKU number either.
  if (!Structure.AtLeast(2, 3) || !Structure.Has(0x14, 1)) return;
  const UINTN Count = Structure.Byte(0x13);
  const UINTN RecordLength = Structure.Byte(0x14);
  PrintContainedElements(Structure, Count, RecordLength);
  // The SKU string number follows the last declared element: 2 elements of 3 bytes put it at 0x15
  // + 6 = 0x1B, and no elements put it at 0x15. If the element list was cut short for lack of
  // room, this offset does not fit either and nothing is printed.
  const UINTN SkuOffset = 0x15 + Count * RecordLength;
  if (Structure.AtLeast(2, 7) && Structure.Has(SkuOffset, 1)) PrintStringField(Structure, "SKUNumber", SkuOffset);
}
