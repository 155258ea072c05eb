// Type 8, Port Connector Information.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints both ends of a port, inside and outside the case, each as a designator string and a
// connector type, and then what the port is used for. Connector and port types are alike in shape:
// a low run from 0, a short high run from 0xA0, and 0xFF for "Other". NameIn handles that shape
// for both, so the decoder only pairs the right two lists with the right byte. The internal and
// external connectors share the same lists.
constexpr NAME_LIST CONNECTOR_TYPES = Names(0,
                                            "None\0"
                                            "Centronics\0"
                                            "Mini Centronics\0"
                                            "Proprietary\0"
                                            "DB-25 pin male\0"
                                            "DB-25 pin female\0"
                                            "DB-15 pin male\0"
                                            "DB-15 pin female\0"
                                            "DB-9 pin male\0"
                                            "DB-9 pin female\0"
                                            "RJ-11\0"
                                            "RJ-45\0"
                                            "50-pin MiniSCSI\0"
                                            "Mini-DIN\0"
                                            "Micro-DIN\0"
                                            "PS/2\0"
                                            "Infrared\0"
                                            "HP-HIL\0"
                                            "Access Bus (USB)\0"
                                            "SSA SCSI\0"
                                            "Circular DIN-8 male\0"
                                            "Circular DIN-8 female\0"
                                            "On Board IDE\0"
                                            "On Board Floppy\0"
                                            "9-pin Dual Inline (pin 10 cut)\0"
                                            "25-pin Dual Inline (pin 26 cut)\0"
                                            "50-pin Dual Inline\0"
                                            "68-pin Dual Inline\0"
                                            "On Board Sound Input from CD-ROM\0"
                                            "Mini-Centronics Type-14\0"
                                            "Mini-Centronics Type-26\0"
                                            "Mini-jack (headphones)\0"
                                            "BNC\0"
                                            "1394\0"
                                            "SAS/SATA Plug Receptacle\0"
                                            "USB Type-C Receptacle\0");
// Values 0xA0 to 0xA4. The main list ends at 0x23, the USB Type-C receptacle, which leaves 0x24 to
// 0x9F without a name.
constexpr NAME_LIST PC98_CONNECTOR_TYPES = Names(0xA0,
                                                 "PC-98\0"
                                                 "PC-98Hireso\0"
                                                 "PC-H98\0"
                                                 "PC-98Note\0"
                                                 "PC-98Full\0");

// A name's position is its value, counted from 0: "USB" is the seventeenth entry and so stands for
// 0x10. A new name can only go at the end, since one put in the middle would shift the names after
// it.
constexpr NAME_LIST PORT_TYPES = Names(0,
                                       "None\0"
                                       "Parallel Port XT/AT Compatible\0"
                                       "Parallel Port PS/2\0"
                                       "Parallel Port ECP\0"
                                       "Parallel Port EPP\0"
                                       "Parallel Port ECP/EPP\0"
                                       "Serial Port XT/AT Compatible\0"
                                       "Serial Port 16450 Compatible\0"
                                       "Serial Port 16550 Compatible\0"
                                       "Serial Port 16550A Compatible\0"
                                       "SCSI Port\0"
                                       "MIDI Port\0"
                                       "Joy Stick Port\0"
                                       "Keyboard Port\0"
                                       "Mouse Port\0"
                                       "SSA SCSI\0"
                                       "USB\0"
                                       "FireWire (IEEE P1394)\0"
                                       "PCMCIA Type I\0"
                                       "PCMCIA Type II\0"
                                       "PCMCIA Type III\0"
                                       "Cardbus\0"
                                       "Access Bus Port\0"
                                       "SCSI II\0"
                                       "SCSI Wide\0"
                                       "PC-98\0"
                                       "PC-98-Hireso\0"
                                       "PC-H98\0"
                                       "Video Port\0"
                                       "Audio Port\0"
                                       "Modem Port\0"
                                       "Network Port\0"
                                       "SATA\0"
                                       "SAS\0"
                                       "MFDP (Multi-Function Display Port)\0"
                                       "Thunderbolt\0");
// Only 0xA0 and 0xA1 have names here. Port types use a different high run from connector types, so
// 0xA0 is "PC-98" for a connector but "8251 Compatible" for a port.
constexpr NAME_LIST PORT_TYPES_8251 = Names(0xA0,
                                            "8251 Compatible\0"
                                            "8251 FIFO Compatible\0");

// Here "Other" is the top value of the byte, not value 1 as in the lists of many other structures,
// so it stands outside both runs and needs a test of its own.
constexpr UINT8 OTHER = 0xFF;

// Turns a type byte into a name and never returns nullptr, so callers can print the result
// directly. Main is the run from 0 and High the run from 0xA0. For example, 0x0B among the
// connector types gives "RJ-45" from Main, 0xA3 misses Main and gives "PC-98Note" from High, and
// 0x50 misses both and gives "Undefined Value".
const CHAR8* NameIn(const NAME_LIST& Main, const NAME_LIST& High, UINT8 Value) {
  // Tested before the lists because neither of them reaches 0xFF; without this line the value
  // would come out as "Undefined Value".
  if (Value == OTHER) return "Other";
  const CHAR8* Name = NameOf(Main, Value);
  if (Name == nullptr) Name = NameOf(High, Value);
  return Name == nullptr ? "Undefined Value" : Name;
}

}  // namespace

void DecodePortConnector(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The port type at 0x08 is the last byte of the layout, so a structure that holds it also holds
  // the four bytes before it. A shorter one prints nothing, not even its designators.
  if (!Structure.Has(0x08, 1)) return;
  PrintStringField(Structure, "InternalReferenceDesignator", 0x04);
  PrintLabelledName("Internal Connector Type:", NameIn(CONNECTOR_TYPES, PC98_CONNECTOR_TYPES, Structure.Byte(0x05)));
  PrintStringField(Structure, "ExternalReferenceDesignator", 0x06);
  // The same pair of lists as for the internal connector, so a name added there shows up at both
  // ends.
  PrintLabelledName("External Connector Type:", NameIn(CONNECTOR_TYPES, PC98_CONNECTOR_TYPES, Structure.Byte(0x07)));
  // The port type needs its own pair; with the connector lists, 0x10 would read "Infrared" instead
  // of "USB".
  PrintLabelledName("Port Type: ", NameIn(PORT_TYPES, PORT_TYPES_8251, Structure.Byte(0x08)));
}
