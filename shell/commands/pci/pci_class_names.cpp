/*
 * Turns the three bytes of a PCI class code into names by searching one packed text.
 * LookupPciClassNames goes down from base class to subclass to programming interface, and
 * FindBelow does each search. The searches share one position: each starts just past the match of
 * the level above, so they must run in that order, and each only after the one before has matched.
 * NextEntry alone knows how an entry is laid out. Base and subclass names point into constant
 * text, while the interface name is written into the caller's structure, because for IDE
 * controllers it is put together from bits.
 */
#include "shell/commands/pci/pci_class_names.h"

#include "platform/runtime/str16.h"

namespace {

// Every class code in one text: each entry is its level (1 base class, 2
// subclass, 3 programming interface), its code and its name ended by NUL,
// the entries of a level following the entry of the level above them.
constexpr CHAR8 CLASS_TABLE[] =
    "\1\x00" "Pre 2.0 device\0"
    "\2\x00" "All devices other than VGA\0"
    "\2\x01" "VGA-compatible device\0"
    "\1\x01" "Mass Storage Controller\0"
    "\2\x00" "SCSI controller\0"
    "\3\x00" "Vendor-specific interface\0"
    "\3\x11" "SCSI storage device (SOP/PQI)\0"
    "\3\x12" "SCSI controller (SOP/PQI)\0"
    "\3\x13" "SCSI storage device and controller (SOP/PQI)\0"
    "\3\x21" "SCSI storage device (SOP/NVMe)\0"
    "\2\x01" "IDE controller\0"
    "\2\x02" "Floppy disk controller\0"
    "\2\x03" "IPI bus controller\0"
    "\2\x04" "RAID controller\0"
    "\2\x05" "ATA controller\0"
    "\3\x20" "ADMA single stepping\0"
    "\3\x30" "ADMA continuous operation\0"
    "\2\x06" "Serial ATA controller\0"
    "\3\x00" "Vendor-specific interface\0"
    "\3\x01" "AHCI 1.0\0"
    "\3\x02" "Serial Storage Bus\0"
    "\2\x07" "Serial Attached SCSI controller\0"
    "\3\x00" "SAS\0"
    "\3\x01" "Serial Storage Bus\0"
    "\2\x08" "Non-volatile memory controller\0"
    "\3\x01" "NVMHCI\0"
    "\3\x02" "NVM Express\0"
    "\3\x03" "NVM Express administrative controller\0"
    "\2\x09" "Universal Flash Storage controller\0"
    "\3\x00" "Vendor-specific interface\0"
    "\3\x01" "UFSHCI\0"
    "\2\x80" "Other mass storage controller\0"
    "\1\x02" "Network Controller\0"
    "\2\x00" "Ethernet controller\0"
    "\2\x01" "Token ring controller\0"
    "\2\x02" "FDDI controller\0"
    "\2\x03" "ATM controller\0"
    "\2\x04" "ISDN controller\0"
    "\2\x05" "WorldFip controller\0"
    "\2\x06" "PICMG 2.14 Multi Computing\0"
    "\2\x07" "InfiniBand controller\0"
    "\2\x08" "Host fabric controller\0"
    "\2\x80" "Other network controller\0"
    "\1\x03" "Display Controller\0"
    "\2\x00" "VGA/8514 controller\0"
    "\3\x00" "VGA compatible\0"
    "\3\x01" "8514 compatible\0"
    "\2\x01" "XGA controller\0"
    "\2\x02" "3D controller\0"
    "\2\x80" "Other display controller\0"
    "\1\x04" "Multimedia Device\0"
    "\2\x00" "Video device\0"
    "\2\x01" "Audio device\0"
    "\2\x02" "Computer telephony device\0"
    "\2\x03" "High Definition Audio device\0"
    "\3\x00" "HD Audio 1.0\0"
    "\3\x80" "HD Audio 1.0 with vendor extensions\0"
    "\2\x80" "Other multimedia device\0"
    "\1\x05" "Memory Controller\0"
    "\2\x00" "RAM controller\0"
    "\2\x01" "Flash memory controller\0"
    "\2\x02" "CXL memory device\0"
    "\3\x00" "Vendor-specific interface\0"
    "\3\x10" "CXL 2.0 or later\0"
    "\2\x80" "Other memory controller\0"
    "\1\x06" "Bridge Device\0"
    "\2\x00" "Host bridge\0"
    "\2\x01" "ISA bridge\0"
    "\2\x02" "EISA bridge\0"
    "\2\x03" "MCA bridge\0"
    "\2\x04" "PCI/PCI bridge\0"
    "\3\x00" "\0"
    "\3\x01" "Subtractive decode\0"
    "\2\x05" "PCMCIA bridge\0"
    "\2\x06" "NuBus bridge\0"
    "\2\x07" "CardBus bridge\0"
    "\2\x08" "RACEway bridge\0"
    "\3\x00" "Transparent mode\0"
    "\3\x01" "End-point mode\0"
    "\2\x09" "Semi-transparent PCI/PCI bridge\0"
    "\3\x40" "Primary side facing the host\0"
    "\3\x80" "Secondary side facing the host\0"
    "\2\x0A" "InfiniBand/PCI host bridge\0"
    "\2\x0B" "Advanced Switching/PCI host bridge\0"
    "\3\x00" "Custom interface\0"
    "\3\x01" "ASI-SIG portal interface\0"
    "\2\x80" "Other bridge type\0"
    "\1\x07" "Simple Communications Controllers\0"
    "\2\x00" "Serial controller\0"
    "\3\x00" "Generic XT-compatible\0"
    "\3\x01" "16450-compatible\0"
    "\3\x02" "16550-compatible\0"
    "\3\x03" "16650-compatible\0"
    "\3\x04" "16750-compatible\0"
    "\3\x05" "16850-compatible\0"
    "\3\x06" "16950-compatible\0"
    "\2\x01" "Parallel port\0"
    "\3\x00" "\0"
    "\3\x01" "Bi-directional\0"
    "\3\x02" "ECP 1.X compliant\0"
    "\3\x03" "IEEE 1284 controller\0"
    "\3\xFE" "IEEE 1284 target device\0"
    "\2\x02" "Multiport serial controller\0"
    "\2\x03" "Modem\0"
    "\3\x00" "Generic\0"
    "\3\x01" "Hayes 16450-compatible\0"
    "\3\x02" "Hayes 16550-compatible\0"
    "\3\x03" "Hayes 16650-compatible\0"
    "\3\x04" "Hayes 16750-compatible\0"
    "\2\x04" "GPIB controller\0"
    "\2\x05" "Smart Card\0"
    "\2\x80" "Other communication device\0"
    "\1\x08" "Base System Peripherals\0"
    "\2\x00" "Interrupt controller\0"
    "\3\x00" "Generic 8259 PIC\0"
    "\3\x01" "ISA PIC\0"
    "\3\x02" "EISA PIC\0"
    "\3\x10" "I/O APIC\0"
    "\3\x20" "I/O(x) APIC\0"
    "\2\x01" "DMA controller\0"
    "\3\x00" "Generic 8237 DMA\0"
    "\3\x01" "ISA DMA\0"
    "\3\x02" "EISA DMA\0"
    "\2\x02" "System timer\0"
    "\3\x00" "Generic 8254 timer\0"
    "\3\x01" "ISA timer\0"
    "\3\x02" "EISA timers\0"
    "\3\x03" "High Performance Event Timer\0"
    "\2\x03" "RTC controller\0"
    "\3\x00" "Generic RTC\0"
    "\3\x01" "ISA RTC\0"
    "\2\x04" "PCI Hot-Plug controller\0"
    "\2\x05" "SD Host controller\0"
    "\3\x00" "\0"
    "\3\x01" "SD Host Controller Specification\0"
    "\3\x02" "Vendor-specific interface\0"
    "\2\x06" "IOMMU\0"
    "\2\x07" "Root Complex Event Collector\0"
    "\2\x80" "Other system peripheral\0"
    "\1\x09" "Input Devices\0"
    "\2\x00" "Keyboard controller\0"
    "\2\x01" "Digitizer (pen)\0"
    "\2\x02" "Mouse controller\0"
    "\2\x03" "Scanner controller\0"
    "\2\x04" "Gameport controller\0"
    "\3\x00" "Generic\0"
    "\3\x10" "Legacy\0"
    "\2\x80" "Other input controller\0"
    "\1\x0A" "Docking Stations\0"
    "\2\x00" "Generic docking station\0"
    "\2\x80" "Other type of docking station\0"
    "\1\x0B" "Processors\0"
    "\2\x00" "386\0"
    "\2\x01" "486\0"
    "\2\x02" "Pentium\0"
    "\2\x10" "Alpha\0"
    "\2\x20" "PowerPC\0"
    "\2\x30" "MIPS\0"
    "\2\x40" "Co-processor\0"
    "\2\x80" "Other processor\0"
    "\1\x0C" "Serial Bus Controllers\0"
    "\2\x00" "IEEE 1394\0"
    "\3\x00" "\0"
    "\3\x10" "1394 OpenHCI\0"
    "\2\x01" "ACCESS.bus\0"
    "\2\x02" "SSA\0"
    "\2\x03" "USB\0"
    "\3\x00" "UHCI\0"
    "\3\x10" "OHCI\0"
    "\3\x20" "EHCI\0"
    "\3\x30" "xHCI\0"
    "\3\x40" "USB4 host interface\0"
    "\3\x80" "No specific programming interface\0"
    "\3\xFE" "USB device\0"
    "\2\x04" "Fibre Channel\0"
    "\2\x05" "System Management Bus\0"
    "\2\x06" "InfiniBand\0"
    "\2\x07" "IPMI\0"
    "\3\x00" "SMIC\0"
    "\3\x01" "Keyboard Controller Style\0"
    "\3\x02" "Block Transfer\0"
    "\2\x08" "SERCOS\0"
    "\2\x09" "CANbus\0"
    "\2\x0A" "MIPI I3C\0"
    "\2\x80" "Other serial bus controller\0"
    "\1\x0D" "Wireless Controllers\0"
    "\2\x00" "iRDA compatible controller\0"
    "\2\x01" "Consumer IR controller\0"
    "\3\x00" "Consumer IR\0"
    "\3\x10" "UWB radio controller\0"
    "\2\x10" "RF controller\0"
    "\2\x11" "Bluetooth\0"
    "\2\x12" "Broadband\0"
    "\2\x20" "Ethernet (802.11a)\0"
    "\2\x21" "Ethernet (802.11b)\0"
    "\2\x40" "Cellular controller/modem\0"
    "\2\x41" "Cellular controller/modem plus Ethernet (802.11)\0"
    "\2\x80" "Other wireless controller\0"
    "\1\x0E" "Intelligent IO Controllers\0"
    "\2\x00" "I2O Architecture 1.0\0"
    "\3\x00" "\0"
    "\3\x01" "Message FIFO at offset 40h\0"
    "\2\x80" "Other intelligent I/O controller\0"
    "\1\x0F" "Satellite Communications Controllers\0"
    "\2\x01" "TV\0"
    "\2\x02" "Audio\0"
    "\2\x03" "Voice\0"
    "\2\x04" "Data\0"
    "\2\x80" "Other satellite communication controller\0"
    "\1\x10" "Encryption/Decryption Controllers\0"
    "\2\x00" "Network and computing encryption/decryption\0"
    "\2\x10" "Entertainment encryption/decryption\0"
    "\2\x80" "Other encryption/decryption\0"
    "\1\x11" "Data Acquisition & Signal Processing Controllers\0"
    "\2\x00" "DPIO modules\0"
    "\2\x01" "Performance counters\0"
    "\2\x10" "Communications synchronization, time and frequency measurement\0"
    "\2\x20" "Management card\0"
    "\2\x80" "Other DAQ & SP controllers\0"
    "\1\x12" "Processing Accelerators\0"
    "\2\x00" "Processing accelerator\0"
    "\1\x13" "Non-Essential Instrumentation\0"
    "\2\x00" "Non-essential instrumentation function\0"
    "\1\xFF" "Device does not fit in any defined classes\0";

// A smaller number is a higher level. FindBelow compares levels by size, so the order of these
// values matters.
constexpr UINT8 LEVEL_BASE = 1;
constexpr UINT8 LEVEL_SUB = 2;
constexpr UINT8 LEVEL_INTERFACE = 3;
constexpr UINT8 BASE_CLASS_STORAGE = 0x01;
constexpr UINT8 SUB_CLASS_IDE = 0x01;
constexpr CHAR8 UNDEFINED[] = "UNDEFINED";

// A decoded view of one table entry; Name points into the table and is not a copy.
struct ENTRY {
  UINT8 Level;
  UINT8 Code;
  const CHAR8* Name;
};

// The entry at At, moving At past it; FALSE at the end of the table.
BOOLEAN NextEntry(UINTN& At, ENTRY* Entry) {
  // The table's own terminator follows the last entry's NUL.
  if (At >= sizeof(CLASS_TABLE) - 1) return FALSE;
  Entry->Level = static_cast<UINT8>(CLASS_TABLE[At]);
  // The code is a raw byte and may itself be 0, so it is taken by position and never measured as
  // text. As an unsigned byte, a code such as 0x80 or 0xFF compares equal to the register value
  // whether CHAR8 is signed or not.
  Entry->Code = static_cast<UINT8>(CLASS_TABLE[At + 1]);
  Entry->Name = CLASS_TABLE + At + 2;
  // Two bytes of level and code, the name, and its NUL: the first entry, "Pre 2.0 device", takes 2
  // + 14 + 1 = 17 bytes, so the second starts at 17. An empty name still takes its NUL and makes
  // an entry of 3 bytes.
  At += 2 + AsciiStrLen(Entry->Name) + 1;
  return TRUE;
}

// Finds Code among the entries of Level that follow At, up to the next entry
// of a higher level, passing over the entries below Level; At is left past
// the match. HasEntries says whether Level had any entry there.
const CHAR8* FindBelow(UINTN& At, UINT8 Level, UINT8 Code, BOOLEAN* HasEntries) {
  ENTRY Entry;
  *HasEntries = FALSE;
  // At moves on only after an entry has been passed over, so when a higher level ends the search
  // it still points at that entry. The same code recurs under many parents, and this stop keeps a
  // search from matching under the wrong one. For base classes no level is higher, so the search
  // may run to the end of the table.
  for (UINTN Next = At; NextEntry(Next, &Entry) && Entry.Level >= Level; At = Next) {
    // Deeper entries belong to siblings that did not match, so they are passed over and do not
    // count for HasEntries.
    if (Entry.Level != Level) continue;
    *HasEntries = TRUE;
    if (Entry.Code == Code) {
      // Returning skips the loop's own step, so At is moved here. For class 01, subclass 06,
      // interface 01, the subclass search ends just past "Serial ATA controller", and the next
      // search finds "AHCI 1.0" two entries on.
      At = Next;
      return Entry.Name;
    }
  }
  return nullptr;
}

// Length is the caller's running count, and the text is terminated after each call, so calls can
// be chained. Out must have room, since no size is passed: the longest text built here is "Master,
// OM/PI-primary, OM/PI-secondary", 38 characters and the NUL.
void Append(CHAR8* Out, UINTN& Length, const CHAR8* Text) {
  if (Length != 0) {
    Out[Length++] = ',';
    Out[Length++] = ' ';
  }
  for (; *Text != '\0'; ++Text) Out[Length++] = *Text;
  Out[Length] = '\0';
}

// IDE programming interfaces are bits: each channel's operating mode (native
// rather than compatibility, "OM") and whether it is programmable ("PI"),
// and bus mastering.
void IdeInterfaceName(UINT8 Interface, CHAR8 (&Out)[PCI_CLASS_NAME_SIZE]) {
  // Indexed by a channel's two bits, the lower for the mode and the upper for programmable. A
  // channel with neither bit set has no text and is left out.
  static constexpr const CHAR8* CHANNEL_MODES[] = {nullptr, "OM", "PI", "OM/PI"};
  UINTN Length = 0;
  // Terminated at once, so an interface of 0, which appends nothing, gives an empty name.
  Out[0] = '\0';
  if ((Interface & 0x80) != 0) Append(Out, Length, "Master");
  // The longest label, "OM/PI-secondary", has 15 characters and fills this buffer exactly with its
  // NUL, so longer texts need a larger one.
  CHAR8 Channel[16];
  // Bits 0 and 1 describe the primary channel, bits 2 and 3 the secondary. Interface 0x8A has bit
  // 7 set and 2 in both pairs, which gives "Master, PI-primary, PI-secondary".
  for (UINTN Shift = 0; Shift <= 2; Shift += 2) {
    const CHAR8* Mode = CHANNEL_MODES[Interface >> Shift & 3];
    if (Mode == nullptr) continue;
    UINTN Used = 0;
    for (const CHAR8* C = Mode; *C != '\0'; ++C) Channel[Used++] = *C;
    for (const CHAR8* C = Shift == 0 ? "-primary" : "-secondary"; *C != '\0'; ++C) Channel[Used++] = *C;
    Channel[Used] = '\0';
    Append(Out, Length, Channel);
  }
}

void CopyName(const CHAR8* Name, CHAR8 (&Out)[PCI_CLASS_NAME_SIZE]) {
  UINTN Length = 0;
  // A name that is too long is cut, with the last byte kept for the NUL.
  for (; Name[Length] != '\0' && Length + 1 < PCI_CLASS_NAME_SIZE; ++Length) Out[Length] = Name[Length];
  Out[Length] = '\0';
}

}  // namespace

void LookupPciClassNames(UINT8 BaseClass, UINT8 SubClass, UINT8 Interface, PCI_CLASS_NAMES* Names) {
  // All three names are set before the first search, so each early return leaves the levels not
  // reached as "UNDEFINED" and none unset.
  Names->Base = UNDEFINED;
  Names->Sub = UNDEFINED;
  CopyName(UNDEFINED, Names->Interface);
  // Carried through the three searches; setting it back to 0 between them would lose the parent
  // that was found.
  UINTN At = 0;
  BOOLEAN HasEntries = FALSE;
  const CHAR8* Base = FindBelow(At, LEVEL_BASE, BaseClass, &HasEntries);
  if (Base == nullptr) return;
  Names->Base = Base;
  const CHAR8* Sub = FindBelow(At, LEVEL_SUB, SubClass, &HasEntries);
  if (Sub == nullptr) return;
  Names->Sub = Sub;
  // The IDE interface byte is a set of flags, not a code, and the table has no interface entries
  // for this subclass, so it must be handled before the table search.
  if (BaseClass == BASE_CLASS_STORAGE && SubClass == SUB_CLASS_IDE) {
    IdeInterfaceName(Interface, Names->Interface);
    return;
  }
  const CHAR8* Name = FindBelow(At, LEVEL_INTERFACE, Interface, &HasEntries);
  // A match may have an empty name, as interface 00 of the PCI/PCI bridge does; it is copied like
  // the others and leaves the text empty.
  if (Name != nullptr) {
    CopyName(Name, Names->Interface);
  } else if (!HasEntries && Interface == 0) {
    // A subclass without interface entries has nothing to tell about interface 0, so the name is
    // emptied: a host bridge (06, 00) with interface 00 gets no text, while 01 stays "UNDEFINED".
    // A code absent from a list that does exist also stays "UNDEFINED", even when it is 0.
    Names->Interface[0] = '\0';
  }
}
