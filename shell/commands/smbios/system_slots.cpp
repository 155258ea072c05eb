// Type 9, System Slots.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Numbered from 1, so PC Card is 7 and the last OCP entry is 0x28. The seven empty names hold the
// places of 0x29 to 0x2F; without them CXL Flexbus 1.0 would not land on 0x30.
constexpr NAME_LIST SLOT_TYPES = Names(1,
                                       "Other\0"
                                       "Unknown\0"
                                       "ISA\0"
                                       "MCA\0"
                                       "EISA\0"
                                       "PCI\0"
                                       "PC Card (PCMCIA)\0"
                                       "VL-VESA\0"
                                       "Proprietary\0"
                                       "Processor Card Slot\0"
                                       "Proprietary Memory Card Slot\0"
                                       "I/O Riser Card Slot\0"
                                       "NuBus\0"
                                       "PCI - 66MHz Capable\0"
                                       "AGP\0"
                                       "AGP 2X\0"
                                       "AGP 4X\0"
                                       "PCI-X\0"
                                       "AGP 8X\0"
                                       "M.2 Socket 1-DP (Mechanical Key A)\0"
                                       "M.2 Socket 1-SD (Mechanical Key E)\0"
                                       "M.2 Socket 2 (Mechanical Key B)\0"
                                       "M.2 Socket 3 (Mechanical Key M)\0"
                                       "MXM Type I\0"
                                       "MXM Type II\0"
                                       "MXM Type III (standard connector)\0"
                                       "MXM Type III (HE connector)\0"
                                       "MXM Type IV\0"
                                       "MXM 3.0 Type A\0"
                                       "MXM 3.0 Type B\0"
                                       "PCI Express Gen 2 SFF-8639 (U.2)\0"
                                       "PCI Express Gen 3 SFF-8639 (U.2)\0"
                                       "PCI Express Mini 52-pin with bottom-side keep-outs\0"
                                       "PCI Express Mini 52-pin without bottom-side keep-outs\0"
                                       "PCI Express Mini 76-pin\0"
                                       "PCI Express Gen 4 SFF-8639 (U.2)\0"
                                       "PCI Express Gen 5 SFF-8639 (U.2)\0"
                                       "OCP NIC 3.0 Small Form Factor (SFF)\0"
                                       "OCP NIC 3.0 Large Form Factor (LFF)\0"
                                       "OCP NIC Prior to 3.0\0"
                                       "\0\0\0\0\0\0\0"
                                       "CXL Flexbus 1.0\0");
// A0h on; B7h has no name.
constexpr NAME_LIST HIGH_SLOT_TYPES = Names(0xA0,
                                            "PC-98/C20\0"
                                            "PC-98/C24\0"
                                            "PC-98/E\0"
                                            "PC-98/Local Bus\0"
                                            "PC-98/Card\0"
                                            "PCI Express\0"
                                            "PCI Express x1\0"
                                            "PCI Express x2\0"
                                            "PCI Express x4\0"
                                            "PCI Express x8\0"
                                            "PCI Express x16\0"
                                            "PCI Express Gen 2\0"
                                            "PCI Express Gen 2 x1\0"
                                            "PCI Express Gen 2 x2\0"
                                            "PCI Express Gen 2 x4\0"
                                            "PCI Express Gen 2 x8\0"
                                            "PCI Express Gen 2 x16\0"
                                            "PCI Express Gen 3\0"
                                            "PCI Express Gen 3 x1\0"
                                            "PCI Express Gen 3 x2\0"
                                            "PCI Express Gen 3 x4\0"
                                            "PCI Express Gen 3 x8\0"
                                            "PCI Express Gen 3 x16\0"
                                            "\0"
                                            "PCI Express Gen 4\0"
                                            "PCI Express Gen 4 x1\0"
                                            "PCI Express Gen 4 x2\0"
                                            "PCI Express Gen 4 x4\0"
                                            "PCI Express Gen 4 x8\0"
                                            "PCI Express Gen 4 x16\0"
                                            "PCI Express Gen 5\0"
                                            "PCI Express Gen 5 x1\0"
                                            "PCI Express Gen 5 x2\0"
                                            "PCI Express Gen 5 x4\0"
                                            "PCI Express Gen 5 x8\0"
                                            "PCI Express Gen 5 x16\0"
                                            "PCI Express Gen 6 and Beyond\0"
                                            "Enterprise and Datacenter 1U E1 Form Factor Slot\0"
                                            "Enterprise and Datacenter 3\" E3 Form Factor Slot\0");

// Each name is a literal of its own for a reason: an escape ends with its literal, so the NUL
// after "128 bit" stays a NUL. Joined into one literal, the following "1x" would turn it into the
// octal escape \01 and swallow the digit. The list serves both the data bus width and the physical
// width.
constexpr NAME_LIST WIDTHS = Names(1,
                                   "Other\0"
                                   "Unknown\0"
                                   "8 bit\0"
                                   "16 bit\0"
                                   "32 bit\0"
                                   "64 bit\0"
                                   "128 bit\0"
                                   "1x or x1\0"
                                   "2x or x2\0"
                                   "4x or x4\0"
                                   "8x or x8\0"
                                   "12x or x12\0"
                                   "16x or x16\0"
                                   "32x or x32\0");

// The field tables below refer to these lists by index: 0 width, 1 usage, 2 length, 3 and 4 the
// two characteristics bytes. Reordering them means changing those indexes. The first three are
// looked up by value. In the last two a name's place is its bit number, so bit 1 of the second
// byte is hot-plug support.
constexpr NAME_LIST LISTS[] = {
    WIDTHS,
    Names(1,
          "Other\0"
          "Unknown\0"
          "Available\0"
          "In use\0"
          "Unavailable\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "Short Length\0"
          "Long Length\0"
          "2.5\" drive form factor\0"
          "3.5\" drive form factor\0"),
    Names(0,
          "Characteristics Unknown\0"
          "Provides 5.0 Volts\0"
          "Provides 3.3 Volts\0"
          "Slot's opening is shared with another slot\0"
          "PC Card slot supports PC Card-16\0"
          "PC Card slot supports CardBus\0"
          "PC Card slot supports Zoom Video\0"
          "PC Card slot supports Modem Ring Resume\0"),
    Names(0,
          "PCI slot supports Power Management Event (PME#) signal\0"
          "Slot supports hot-plug devices\0"
          "PCI slot supports SMBus signal\0"
          "PCIe slot supports bifurcation\0"
          "Slot supports async/surprise removal\0"
          "Flexbus slot, CXL 1.0 capable\0"
          "Flexbus slot, CXL 2.0 capable\0"
          "Flexbus slot, CXL 3.0 capable\0"),
};

// Kept apart from CHARACTERISTICS because the slot ID at 0x09 is printed between the two, and its
// form depends on the slot type.
constexpr SMBIOS_FIELD USAGE[] = {EnumField(0x06, 0), EnumField(0x07, 1), EnumField(0x08, 2)};
constexpr CHAR8 USAGE_LABELS[] =
    "System Slot Data Bus Width: \0System Slot Current Usage: \0System Slot Length: ";

// Offsets 0x0B to 0x12, leaving out the slot ID before them. The second argument of BitsField is
// the size in bytes and the third the index into LISTS. The last entry shows the peer group count
// that DecodeSystemSlots reads again to find the groups.
constexpr SMBIOS_FIELD CHARACTERISTICS[] = {BitsField(0x0B, 1, 3), BitsField(0x0C, 1, 4).From(2, 1),
                                            HexField(0x0D, 2).From(2, 6),  HexField(0x0F, 1).From(2, 6),
                                            HexField(0x10, 1).From(2, 6),  DecimalField(0x11, 1).From(3, 2),
                                            DecimalField(0x12, 1).From(3, 2)};
// Seven labels for the seven entries of CHARACTERISTICS, by position. Since several labels share
// one literal, a label beginning with a digit from 0 to 7 would be absorbed into the \0 before it;
// such a label needs a literal of its own.
constexpr CHAR8 CHARACTERISTIC_LABELS[] =
    "Slot characteristics 1: \0Slot characteristics 2: \0SegmentGroupNum\0BusNum\0DevFuncNum\0DataBusWidth\0"
    "PeerGroupingCount";

// From 1 to 6 the value equals the generation number, so 4 is Gen 4; 0 stands for anything else.
constexpr NAME_LIST SLOT_INFORMATION = Names(0,
                                             "Others\0"
                                             "Gen 1\0"
                                             "Gen 2\0"
                                             "Gen 3\0"
                                             "Gen 4\0"
                                             "Gen 5\0"
                                             "Gen 6\0");
// Unlike the usage and length lists, this one starts at 0, so Other is 1 here too but Full height
// is 3.
constexpr NAME_LIST SLOT_HEIGHTS = Names(0,
                                         "Not applicable\0"
                                         "Other\0"
                                         "Unknown\0"
                                         "Full height\0"
                                         "Low-profile\0");

// Must match the place of PC Card (PCMCIA) in SLOT_TYPES; PrintSlotId depends on it to choose the
// form of the ID.
constexpr UINT8 SLOT_TYPE_PCMCIA = 0x07;
// A two-byte segment group, then one byte each for bus, device and function, and width: 2 + 1 + 1
// + 1.
constexpr UINTN PEER_GROUP_SIZE = 5;

void PrintSlotType(UINT8 Type) {
  const CHAR8* Name = NameOf(SLOT_TYPES, Type);
  // The two lists do not overlap, as one ends at 0x30 and the other starts at 0xA0, so the order
  // of the lookups does not matter. A type outside both, such as 0x50, is shown as Undefined
  // Value.
  if (Name == nullptr) Name = NameOf(HIGH_SLOT_TYPES, Type);
  PrintLabelledName("System Slot Type: ", Name == nullptr ? "Undefined Value" : Name);
}

// A PC Card slot's ID is its adapter and socket; any other slot's is one number.
void PrintSlotId(UINT8 Type, UINT16 Id) {
  if (Type == SLOT_TYPE_PCMCIA) {
    // The adapter is the low byte and the socket the high one: an ID of 0x0201 is adapter 1,
    // socket 2, where any other slot type would show 0x201.
    SmbiosPrint("Slot Id: Adapter %d, Socket %d\r\n", Id & 0xFF, Id >> 8);
  } else {
    SmbiosPrint("Slot Id: 0x%x\r\n", static_cast<UINT32>(Id));
  }
}

void PrintPeerGroups(const SMBIOS_STRUCTURE_VIEW& Structure, UINTN Count) {
  for (UINTN Group = 0; Group < Count; ++Group) {
    // The groups start right after the count byte at 0x12, so they lie at 0x13, 0x18, 0x1D and so
    // on.
    const UINTN Offset = 0x13 + Group * PEER_GROUP_SIZE;
    // The declared count may go beyond the formatted area; the whole five bytes must fit before
    // any of them is read, and the first group that does not fit ends the list.
    if (!Structure.Has(Offset, PEER_GROUP_SIZE)) return;
    SmbiosPrint("Peer Groups %d:\r\n  SegmentGroup Num: 0x%04x\r\n  Bus Num:          0x%02x\r\n"
                "  DevFunc Num:      0x%02x\r\n  DataBus Width:    %d\r\n",
                static_cast<UINT32>(Group + 1), static_cast<UINT32>(Structure.Word(Offset)),
                static_cast<UINT32>(Structure.Byte(Offset + 2)), static_cast<UINT32>(Structure.Byte(Offset + 3)),
                static_cast<UINT32>(Structure.Byte(Offset + 4)));
  }
}

// Offset is the first byte behind the peer groups. From there come the slot information, the
// physical width, a two-byte pitch and the height.
void PrintPhysicalSlot(const SMBIOS_STRUCTURE_VIEW& Structure, UINTN Offset) {
  // Four bytes cover information, width and pitch. The height is left out of this test because it
  // needs version 3.5, and a 3.4 structure may end before it.
  if (!Structure.AtLeast(3, 4) || !Structure.Has(Offset, 4)) return;
  PrintValueName("System Slot Information: ", SLOT_INFORMATION, Structure.Byte(Offset));
  // Uses the same names as the data bus width at 0x06, so a slot of physical width 13, 16x, may
  // well show a data bus width of 11, 8x.
  PrintValueName("System Slot Physical Width: ", WIDTHS, Structure.Byte(Offset + 1));
  SmbiosPrint("System Slot Pitch: %d\r\n", static_cast<UINT32>(Structure.Word(Offset + 2)));
  // The height is one byte further on, so it gets its own version and length test; failing it
  // loses nothing already printed.
  if (Structure.AtLeast(3, 5) && Structure.Has(Offset + 4, 1))
    PrintValueName("System Slot Height: ", SLOT_HEIGHTS, Structure.Byte(Offset + 4));
}

}  // namespace

void DecodeSystemSlots(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The slot ID is the last field read directly before the next length test, so reaching its
  // second byte at 0x0A also covers the designation, type and usage bytes.
  if (!Structure.Has(0x09, 2)) return;
  PrintStringField(Structure, "SlotDesignation", 0x04);
  const UINT8 Type = Structure.Byte(0x05);
  PrintSlotType(Type);
  PrintFields(Structure, USAGE, USAGE_LABELS, LISTS);
  // Type must be the raw byte from 0x05, as it decides whether the ID is split into adapter and
  // socket.
  PrintSlotId(Type, Structure.Word(0x09));
  PrintFields(Structure, CHARACTERISTICS, CHARACTERISTIC_LABELS, LISTS);
  // Without a group count there is no telling where the physical slot fields start, so a structure
  // older than 3.2 or shorter than 0x13 bytes ends here.
  if (!Structure.AtLeast(3, 2) || !Structure.Has(0x12, 1)) return;
  const UINTN Groups = Structure.Byte(0x12);
  PrintPeerGroups(Structure, Groups);
  // The start follows the declared groups: none gives 0x13, and two give 0x13 + 10 = 0x1D. When
  // PrintPeerGroups stopped early for lack of room, this offset lies past the formatted area as
  // well, and the call prints nothing.
  PrintPhysicalSlot(Structure, 0x13 + Groups * PEER_GROUP_SIZE);
}
