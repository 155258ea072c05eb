// Type 15, System Event Log, and the log itself where it is memory-mapped.
#include "shell/commands/smbios/event_log.h"
#include "shell/commands/smbios/mapped_memory.h"
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Numbered from 0, which makes the memory-mapped method 3; ACCESS_MEMORY_MAPPED must stay in step
// with its place here.
constexpr NAME_LIST ACCESS_METHODS = Names(0,
                                           "Indexed I/O: 1 8-bit index port, 1 8-bit data port\0"
                                           "Indexed I/O: 2 8-bit index ports, 1 8-bit data port\0"
                                           "Indexed I/O: 1 16-bit index port, 1 8-bit data port\0"
                                           "Memory-mapped physical 32-bit address\0"
                                           "Available via General-Purpose NonVolatile Data functions\0");
// The ranges take up where the names stop: 0 to 4 are named above, and these two cover the rest of
// a byte.
constexpr NAME_RANGE ACCESS_METHOD_RANGES[] = {
    {0x05, 0x7F, "Available for future assignment via this specification"},
    {0x80, 0xFF, "BIOS Vendor/OEM-specific"},
};

constexpr UINT8 ACCESS_MEMORY_MAPPED = 3;
constexpr UINTN DESCRIPTOR_OFFSET = 0x17;

// Bit 0 is validity, bit 1 fullness, and the upper six bits are reserved. A status of 0x05 prints
// valid, not full, and reserved bits 0x4.
void PrintLogStatus(UINT8 Status) {
  SmbiosPrint("Log Status: ");
  if ((Status & 0x01) != 0) SmbiosPrint("Log area valid\r\n");
  SmbiosPrint((Status & 0x02) != 0 ? "Log area full\r\n" : "Log area not full\r\n");
  if ((Status & 0xFC) != 0) SmbiosPrint("Reserved bits not zero - 0x%x\r\n", static_cast<UINT32>(Status & 0xFC));
}

// The caller must have checked that byte 0x16 fits, since the count and size are read here without
// a test.
void PrintDescriptors(const SMBIOS_STRUCTURE_VIEW& Structure) {
  const UINTN Count = Structure.Byte(0x15);
  const UINTN Size = Structure.Byte(0x16);
  SmbiosPrint("NumberOfSupportedLogTypeDescriptors: 0x%x\nLengthOfLogTypeDescriptor: 0x%x\n",
              static_cast<UINT32>(Count), static_cast<UINT32>(Size));
  // A descriptor is a type and a format; one shorter than that holds neither.
  if (Size < 2) return;
  for (UINTN I = 0; I < Count; ++I) {
    // Size is the step although only two bytes of each descriptor are read, so longer descriptors
    // are walked correctly too. A Size of 3 puts them at 0x17, 0x1A and 0x1D.
    const UINTN Offset = DESCRIPTOR_OFFSET + I * Size;
    if (!Structure.Has(Offset, 2)) return;
    SmbiosPrint("Supported Event Log Type Descriptors %d:\r\n", static_cast<UINT32>(I + 1));
    PrintLabelledName("Event Log Type:", EventLogTypeName(Structure.Byte(Offset)));
    PrintLabelledName("Variable Data Format Type:", VariableDataFormatName(Structure.Byte(Offset + 1)));
  }
}

void PrintMappedLog(const SMBIOS_STRUCTURE_VIEW& Structure) {
  const UINT32 Address = Structure.Dword(0x10);
  const UINT32 Length = Structure.Word(0x04);
  // The address comes from the table: the log is read only where the memory
  // map says there is memory.
  if (Address == 0 || MappedBytesFrom(Address) < Length) {
    SmbiosPrint("Log area 0x%x (0x%x bytes) is not in memory the firmware describes\r\n", Address, Length);
    return;
  }
  // The 32-bit address is widened to UINTN before it becomes a pointer. Length is the same value
  // the memory map was just tested against, so the two must not drift apart.
  PrintEventLog(Structure, reinterpret_cast<const UINT8*>(static_cast<UINTN>(Address)), Length);
}

}  // namespace

void DecodeSystemEventLog(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The address at 0x10 to 0x13 is the last field of the fixed part, so this one test covers the
  // reads from 0x04 up to it, including those in PrintMappedLog.
  if (!Structure.Has(0x10, 4)) return;
  SmbiosPrint("LogAreaLength: 0x%x\nLogHeaderStartOffset: 0x%x\nLogDataStartOffset: 0x%x\n",
              static_cast<UINT32>(Structure.Word(0x04)), static_cast<UINT32>(Structure.Word(0x06)),
              static_cast<UINT32>(Structure.Word(0x08)));
  const UINT8 AccessMethod = Structure.Byte(0x0A);
  PrintLabelledName("Access Method:",
                    NameOrRange(ACCESS_METHODS, ACCESS_METHOD_RANGES, AccessMethod, "Undefined Value"));
  SmbiosPrint("AccessMethodAddress: 0x%x\n", Structure.Dword(0x10));
  PrintLogStatus(Structure.Byte(0x0B));
  SmbiosPrint("LogChangeToken: 0x%x\n", Structure.Dword(0x0C));
  // Byte 0x16 is the last of the three fixed bytes used in this block. A structure without them
  // skips the block but still goes on to its log.
  if (Structure.AtLeast(2, 1) && Structure.Has(0x16, 1)) {
    SmbiosPrint("Log Header Format: \r\n");
    PrintLogHeaderFormat(Structure.Byte(0x14));
    PrintDescriptors(Structure);
  }
  // Only method 3 makes the value at 0x10 a physical memory address; methods 0 to 2, for instance,
  // go through index and data ports.
  if (AccessMethod != ACCESS_MEMORY_MAPPED) {
    SmbiosPrint("Access Method %d is not supported\r\n", static_cast<UINT32>(AccessMethod));
    return;
  }
  PrintMappedLog(Structure);
}
