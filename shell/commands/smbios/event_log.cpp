/*
 * Prints a system event log from two sources: the SMBIOS structure, which says where the header
 * and records lie and how record data is laid out, and the log area itself, which holds the bytes.
 * PrintEventLog prints the header, then walks the records by their own lengths. For each record,
 * FormatOf looks up the type among the structure's descriptors and PrintVariableData decodes the
 * bytes after the record header by that format. The name functions and PrintLogHeaderFormat turn
 * single codes into text and can be called without a log area.
 */
#include "shell/commands/smbios/event_log.h"

#include "shell/commands/smbios/smbios_output.h"

namespace {

// Indexed by the type byte from 0 to 0x17, so the reserved entries at 0 and 0x0F must keep their
// places.
constexpr NAME_LIST LOG_TYPES = Names(0,
                                      "Reserved\0"
                                      "Single-bit ECC memory error\0"
                                      "Multi-bit ECC memory error\0"
                                      "Parity memory error\0"
                                      "Bus time-out\0"
                                      "I/O Channel Check\0"
                                      "Software NMI\0"
                                      "POST Memory Resize\0"
                                      "POST Error\0"
                                      "PCI Parity Error\0"
                                      "PCI System Error\0"
                                      "CPU Failure\0"
                                      "EISA FailSafe Timer time-out\0"
                                      "Correctable memory log disabled\0"
                                      "Logging disabled for a specific Event Type - too many errors of the same type "
                                      "received in a short amount of time\0"
                                      "Reserved\0"
                                      "System Limit Exceeded (e.g. voltage or temperature threshold exceeded)\0"
                                      "Asynchronous hardware timer expired and issued a system reset\0"
                                      "System configuration information\0"
                                      "Hard-disk information\0"
                                      "System reconfigured\0"
                                      "Uncorrectable CPU-complex error\0"
                                      "Log Area Reset/Cleared\0"
                                      "System boot\0");
// Continues from the last name, 0x17, and covers the remaining byte values. The record walk stops
// at 0xFF before printing, so "End of log" does not come from there.
constexpr NAME_RANGE LOG_TYPE_RANGES[] = {
    {0x18, 0x7F, "Unused, available for assignment by this specification"},
    {0x80, 0xFE, "Available for system- and OEM-specific assignments"},
    {0xFF, 0xFF, "End of log"},
};

constexpr NAME_LIST FORMATS = Names(0,
                                    "None\0"
                                    "Handle\0"
                                    "Multiple-Event\0"
                                    "Multiple-Event Handle\0"
                                    "POST Results Bitmap\0"
                                    "System Management Type\0"
                                    "Multiple-Event System Management Type\0");
// Starts right after the seven names in FORMATS, so a name added there must raise the first lower
// bound.
constexpr NAME_RANGE FORMAT_RANGES[] = {
    {0x07, 0x7F, "Unused, available for assignment by this specification"},
    {0x80, 0xFF, "Available for system- and OEM-specific assignments"},
};

// The four empty names stand for bits 20 to 23 and bring the last name to bit 24.
constexpr NAME_LIST POST_FIRST_DWORD = Names(0,
                                             "Channel 2 Timer error\0"
                                             "Master PIC (8259 #1) error\0"
                                             "Slave PIC (8259 #2) error\0"
                                             "CMOS Battery Failure\0"
                                             "CMOS System Options Not Set\0"
                                             "CMOS Checksum Error\0"
                                             "CMOS Configuration Error\0"
                                             "Mouse and Keyboard Swapped\0"
                                             "Keyboard Locked\0"
                                             "Keyboard Not Functional\0"
                                             "Keyboard Controller Not Functional\0"
                                             "CMOS Memory Size Different\0"
                                             "Memory Decreased in Size\0"
                                             "Cache Memory Error\0"
                                             "Floppy Drive 0 Error\0"
                                             "Floppy Drive 1 Error\0"
                                             "Floppy Controller Failure\0"
                                             "Number of ATA Drives Reduced Error\0"
                                             "CMOS Time Not Set\0"
                                             "DDC Monitor Configuration Change\0"
                                             "\0\0\0\0"
                                             "Second DWORD has valid data\0");
// The list starts at bit 7, so its 25 names end exactly at bit 31.
constexpr NAME_LIST POST_SECOND_DWORD = Names(7,
                                              "PCI Memory Conflict\0"
                                              "PCI I/O Conflict\0"
                                              "PCI IRQ Conflict\0"
                                              "PNP Memory Conflict\0"
                                              "PNP 32 bit Memory Conflict\0"
                                              "PNP I/O Conflict\0"
                                              "PNP IRQ Conflict\0"
                                              "PNP DMA Conflict\0"
                                              "Bad PNP Serial ID Checksum\0"
                                              "Bad PNP Resource Data Checksum\0"
                                              "Static Resource Conflict\0"
                                              "NVRAM Checksum Error, NVRAM Cleared\0"
                                              "System Board Device Resource Conflict\0"
                                              "Primary Output Device Not Found\0"
                                              "Primary Input Device Not Found\0"
                                              "Primary Boot Device Not Found\0"
                                              "NVRAM Cleared By Jumper\0"
                                              "NVRAM Data Invalid, NVRAM Cleared\0"
                                              "FDC Resource Conflict\0"
                                              "Primary ATA Controller Resource Conflict\0"
                                              "Secondary ATA Controller Resource Conflict\0"
                                              "Parallel Port Resource Conflict\0"
                                              "Serial Port 1 Resource Conflict\0"
                                              "Serial Port 2 Resource Conflict\0"
                                              "Audio Resource Conflict\0");

// The type 1 log header: its fields and their sizes, in order.
constexpr UINTN TYPE1_HEADER_SIZE = 16;
// The sizes add up to TYPE1_HEADER_SIZE: 5 + 7 * 1 + 3 + 1 = 16. PrintHeader checks for that many
// bytes, so a change here must change the constant too, and each size needs its label below.
constexpr UINT8 TYPE1_FIELD_SIZES[] = {5, 1, 1, 1, 1, 1, 1, 1, 3, 1};
constexpr CHAR8 TYPE1_FIELD_LABELS[] =
    "OEM Reserved\0Multiple Event Time Window\0Multiple Event Count Increment\0"
    "Pre-boot Event Log Reset - CMOS Address\0Pre-boot Event Log Reset - CMOS Bit Index\0"
    "CMOS Checksum - Starting Offset\0CMOS Checksum - Byte Count\0CMOS Checksum - Checksum Offset\0"
    "Reserved\0Header Revision";

constexpr UINT8 HEADER_FORMAT_TYPE1 = 1;
constexpr UINT8 END_OF_LOG = 0xFF;
// Type, length and six BCD date and time bytes.
constexpr UINTN RECORD_HEADER_SIZE = 8;
// The descriptors follow their count at 0x15 and their size at 0x16.
constexpr UINTN DESCRIPTOR_OFFSET = 0x17;

// Builds a little-endian value byte by byte, so Bytes needs no alignment, which records of
// arbitrary length cannot give. The bytes 78 56 34 12 give 0x12345678. The casts keep the shifts
// unsigned; a top byte of 0x80 or more would not fit a signed int.
UINT32 ReadDword(const UINT8* Bytes) {
  return Bytes[0] | static_cast<UINT32>(Bytes[1]) << 8 | static_cast<UINT32>(Bytes[2]) << 16 |
         static_cast<UINT32>(Bytes[3]) << 24;
}

// The caller must have checked that TYPE1_HEADER_SIZE bytes are readable at Header; nothing is
// checked here.
void PrintType1Header(const UINT8* Header) {
  SmbiosPrint("System Event Log Header Type1 Format:\r\n");
  const CHAR8* Label = TYPE1_FIELD_LABELS;
  for (UINT8 Size : TYPE1_FIELD_SIZES) {
    SmbiosPrint("  %a:", Label);
    for (UINTN I = 0; I < Size; ++I) SmbiosPrint(" 0x%02x", static_cast<UINT32>(Header[I]));
    SmbiosPrint("\r\n");
    Header += Size;
    while (*Label != '\0') ++Label;
    // Steps over the terminator to the next label. After the last field this leaves the pointer
    // one past the array, where it is not read again.
    ++Label;
  }
}

void PrintHeader(const SMBIOS_STRUCTURE_VIEW& Structure, const UINT8* Area, UINTN AreaLength) {
  SmbiosPrint("\r\nLog Header: ");
  // A structure that ends before the format byte is treated as having no log header.
  const UINT8 Format = Structure.Has(0x14, 1) ? Structure.Byte(0x14) : 0;
  // The offset counts from the start of Area. It is compared with AreaLength before the
  // subtraction, which is unsigned and would otherwise wrap to a huge remainder.
  const UINTN Offset = Structure.Word(0x06);
  PrintLogHeaderFormat(Format);
  // A header that would pass the log area is not read.
  if (Format == HEADER_FORMAT_TYPE1 && Offset <= AreaLength && AreaLength - Offset >= TYPE1_HEADER_SIZE)
    PrintType1Header(Area + Offset);
}

// The variable data format the structure's descriptors give Type, or none.
UINT8 FormatOf(const SMBIOS_STRUCTURE_VIEW& Structure, UINT8 Type) {
  // Having the size byte at 0x16 implies having the count at 0x15.
  if (!Structure.Has(0x16, 1)) return 0;
  const UINTN Count = Structure.Byte(0x15);
  const UINTN Size = Structure.Byte(0x16);
  // A descriptor needs a type byte and a format byte. A smaller size would make neighbours
  // overlap, and a size of 0 would read the same place Count times.
  if (Size < 2) return 0;
  // The structure's own size is the step, so longer descriptors work too: with size 3, the third
  // is at 0x17 + 2 * 3 = 0x1D. The Has test ends the search when Count promises more than the
  // structure holds.
  for (UINTN I = 0; I < Count && Structure.Has(DESCRIPTOR_OFFSET + I * Size, 2); ++I) {
    const UINTN Offset = DESCRIPTOR_OFFSET + I * Size;
    // The first descriptor of a type wins; later duplicates are not looked at.
    if (Structure.Byte(Offset) == Type) return Structure.Byte(Offset + 1);
  }
  // Format 0 falls to the default case of PrintVariableData, the same as a descriptor that says
  // None.
  return 0;
}

// Each known format first checks that Size covers all it reads and prints nothing when it does
// not. Extra bytes are ignored, and an unknown format gets the default message.
void PrintVariableData(UINT8 Format, const UINT8* Data, UINTN Size) {
  switch (Format) {
    case 0x01:
      if (Size >= 2) SmbiosPrint("Structure handle = 0x%x\r\n", static_cast<UINT32>(Data[0] | Data[1] << 8));
      return;
    case 0x02:
      if (Size >= 4) SmbiosPrint("multiple-event counter: 0x%x\r\n", ReadDword(Data));
      return;
    case 0x03:
      // Two bytes of handle and a four-byte counter make six; the counter starts at Data + 2 and
      // so is not aligned to a dword.
      if (Size >= 6) {
        SmbiosPrint("Structure handle = 0x%x\r\n", static_cast<UINT32>(Data[0] | Data[1] << 8));
        SmbiosPrint("multiple-event counter: 0x%x\r\n", ReadDword(Data + 2));
      }
      return;
    case 0x04:
      // Two bitmaps of four bytes each, with separate name lists because their first named bits
      // differ.
      if (Size >= 8) {
        PrintBitNames("POST Results Bitmap - First DWORD:\r\n", POST_FIRST_DWORD, ReadDword(Data));
        PrintBitNames("POST Results Bitmap - Second DWORD:\r\n", POST_SECOND_DWORD, ReadDword(Data + 4));
      }
      return;
    case 0x05:
      if (Size >= 4) SmbiosPrint("System management type: 0x%x\r\n", ReadDword(Data));
      return;
    case 0x06:
      if (Size >= 8) {
        SmbiosPrint("System management type: 0x%x\r\n", ReadDword(Data));
        SmbiosPrint("multiple-event counter: 0x%x\r\n", ReadDword(Data + 4));
      }
      return;
    default:
      SmbiosPrint("No standard format data is available\r\n");
  }
}

// Length is the masked length from PrintEventLog, at least RECORD_HEADER_SIZE, so the bytes up to
// Record[7] can be read without a test. The date and time bytes are BCD and print in hex without
// conversion: 0x24 shows as 24.
void PrintRecord(const SMBIOS_STRUCTURE_VIEW& Structure, const UINT8* Record, UINTN Length) {
  PrintLabelledName("Event Log Type:", EventLogTypeName(Record[0]));
  SmbiosPrint("Log Header Len:  %d\r\n", static_cast<UINT32>(Length));
  SmbiosPrint((Record[1] & 0x80) != 0 ? "This record has been read\r\n" : "This record has not been read\r\n");
  // The year is two BCD digits: 80 to 99 are the last century.
  SmbiosPrint("Date/Time: %a%02x/%02x/%02x, %02x:%02x:%02x\r\n", Record[2] >= 0x80 ? "19" : "20",
              static_cast<UINT32>(Record[2]), static_cast<UINT32>(Record[3]), static_cast<UINT32>(Record[4]),
              static_cast<UINT32>(Record[5]), static_cast<UINT32>(Record[6]), static_cast<UINT32>(Record[7]));
  // A record of exactly eight bytes has no variable data, so its format is not looked up and no
  // message about missing data appears.
  if (Length > RECORD_HEADER_SIZE)
    PrintVariableData(FormatOf(Structure, Record[0]), Record + RECORD_HEADER_SIZE, Length - RECORD_HEADER_SIZE);
}

}  // namespace

const CHAR8* EventLogTypeName(UINT8 Type) {
  return NameOrRange(LOG_TYPES, LOG_TYPE_RANGES, Type, "Undefined Value");
}

const CHAR8* VariableDataFormatName(UINT8 Format) {
  return NameOrRange(FORMATS, FORMAT_RANGES, Format, "Undefined Value");
}

// Formats 0 and 1 have their own text; 2 to 0x7F print as available for future and 0x80 upward as
// vendor-specific.
void PrintLogHeaderFormat(UINT8 Format) {
  if (Format == 0) {
    SmbiosPrint("No Header\r\n");
  } else if (Format == HEADER_FORMAT_TYPE1) {
    SmbiosPrint("Type 1 log header\r\n");
  } else {
    SmbiosPrint(Format >= 0x80 ? "BIOS Vendor/OEM-specific format\r\n" : "Available for future\r\n");
  }
}

// Area must hold AreaLength readable bytes. The record offset at 0x08 counts from its start, and
// an offset at or past the end prints the headings but no records.
void PrintEventLog(const SMBIOS_STRUCTURE_VIEW& Structure, const UINT8* Area, UINTN AreaLength) {
  PrintHeader(Structure, Area, AreaLength);
  SmbiosPrint("\r\nSystem Event Log records:\r\n");
  // A record's length must cover at least its header, so the walk always
  // moves on and ends within the area.
  for (UINTN Offset = Structure.Word(0x08); Offset < AreaLength && AreaLength - Offset >= 2;) {
    const UINT8* Record = Area + Offset;
    // Tested before the length, because the end marker need not be followed by a valid one.
    if (Record[0] == END_OF_LOG) return;
    // The top bit of the length byte is a flag and not part of the length: 0x8C means 12 bytes.
    const UINTN Length = Record[1] & 0x7F;
    // A bad length ends the whole walk, since the next record can only be found through this one's
    // length.
    if (Length < RECORD_HEADER_SIZE || Length > AreaLength - Offset) return;
    PrintRecord(Structure, Record, Length);
    Offset += Length;
  }
}
