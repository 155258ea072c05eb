// Type 5, Memory Controller Information (obsolete since 2.1, still found).
#include "shell/commands/smbios/memory_module_types.h"
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// A single code counted from 1, not a set of bits: 6 means 64-bit ECC.
constexpr NAME_LIST DETECTING_METHODS = Names(1,
                                              "Other\0"
                                              "Unknown\0"
                                              "None\0"
                                              "8-bit Parity\0"
                                              "32-bit ECC\0"
                                              "64-bit ECC\0"
                                              "128-bit ECC\0"
                                              "CRC\0");

// These are bit positions from bit 0, so 0x18 names both single-bit and double-bit correction. The
// list serves twice, for the capability byte at 0x05 and for the enabled byte after the handles.
constexpr NAME_LIST CORRECTING_CAPABILITIES = Names(0,
                                                    "Other\0"
                                                    "Unknown\0"
                                                    "None\0"
                                                    "Single-Bit Error Correcting\0"
                                                    "Double-Bit Error Correcting\0"
                                                    "Error Scrubbing\0");

constexpr NAME_LIST INTERLEAVES = Names(1,
                                        "Other\0"
                                        "Unknown\0"
                                        "One-Way Interleave\0"
                                        "Two-Way Interleave\0"
                                        "Four-Way Interleave\0"
                                        "Eight-Way Interleave\0"
                                        "Sixteen-Way Interleave\0");

// Also bits, not codes: a speed word of 0x0C has bits 2 and 3 set and names 70ns and 60ns.
constexpr NAME_LIST SPEEDS = Names(0,
                                   "Other\0"
                                   "Unknown\0"
                                   "70ns\0"
                                   "60ns\0"
                                   "50ns\0");

// Bit 0 is 5V, so a voltage byte of 0x03 names 5V and 3.3V.
constexpr NAME_LIST VOLTAGES = Names(0,
                                     "5V\0"
                                     "3.3V\0"
                                     "2.9V\0");

// One label for two lines: the caller prints "Support " or "Current " first, without a line break,
// and this text completes it.
constexpr CHAR8 INTERLEAVE_MESSAGE[] = "Memory Controller Interleave:";

// Size code 5 with 4 slots gives 1 << 5 = 32 MB for each module and 32 * 4 = 128 MB in all. A code
// of 31 or more gives 0 in both lines, which also keeps the shift inside the 32-bit width.
void PrintModuleSizes(UINT8 SizeCode, UINT32 Slots) {
  // The size code is a power of two in MB; one that large no memory has.
  const UINT32 ModuleSize = SizeCode < 31 ? 1U << SizeCode : 0;
  SmbiosPrint("The size of the largest memory module supported (per slot): %d * %d = %d MB\r\n", ModuleSize, 1,
              ModuleSize);
  SmbiosPrint("The maximum amount of memory supported by this controller: %d * %d = %d MB\r\n", ModuleSize, Slots,
              ModuleSize * Slots);
}

}  // namespace

void DecodeMemoryController(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The slot count at 0x0E ends the fixed part, so this test covers the reads up to it. What
  // follows has a length that depends on the count and is tested apart.
  if (!Structure.Has(0x0E, 1)) return;
  PrintValueName("Memory Controller Error DetectMethod:", DETECTING_METHODS, Structure.Byte(0x04));
  SmbiosPrint("Memory Controller Error Correct Capability:\r\n");
  PrintBitLines(CORRECTING_CAPABILITIES, Structure.Byte(0x05));
  SmbiosPrint("Support ");
  PrintValueName(INTERLEAVE_MESSAGE, INTERLEAVES, Structure.Byte(0x06));
  SmbiosPrint("Current ");
  PrintValueName(INTERLEAVE_MESSAGE, INTERLEAVES, Structure.Byte(0x07));
  // Read ahead of its place in the output because the total size needs it; it later bounds the
  // handle list and gives the position of the byte after that list.
  const UINT8 Slots = Structure.Byte(0x0E);
  PrintModuleSizes(Structure.Byte(0x08), Slots);
  PrintBitNames("Memory Controller Memory Speed:", SPEEDS, Structure.Word(0x09));
  PrintBitNames("Memory Controller Supported Memory Types:", MEMORY_MODULE_TYPES, Structure.Word(0x0B));
  SmbiosPrint("The required voltages for each memory module sockets:\r\n");
  PrintBitLines(VOLTAGES, Structure.Byte(0x0D));
  SmbiosPrint("AssociatedMemorySlotNum: %u\n", static_cast<UINT32>(Slots));
  SmbiosPrint("There are %d Handles controlled by this controller\r\n", static_cast<UINT32>(Slots));
  SmbiosPrint("Handles' List controlled by this controller:\r\n");
  UINTN Offset = 0x0F;
  // Slot numbers start at 1, and handle n lies at 0x0F + 2 * (n - 1). The Has test ends the list
  // early when the structure is shorter than its slot count claims. With 0 slots nothing is
  // printed.
  for (UINT32 Slot = 1; Slot <= Slots && Structure.Has(Offset, 2); ++Slot, Offset += 2)
    SmbiosPrint("Handle%d: 0x%04x\r\n", Slot, static_cast<UINT32>(Structure.Word(Offset)));
  // The enabled capabilities come straight after the last handle, so their offset moves with the
  // count: 4 slots put them at 0x0F + 8 = 0x17. The offset is worked out from Slots, not taken
  // from Offset, which stops short when the handle list is cut. Versions before 2.1 are not read
  // for this byte.
  if (Structure.AtLeast(2, 1) && Structure.Has(0x0F + 2 * static_cast<UINTN>(Slots), 1)) {
    SmbiosPrint("Memory Controller Enabled Error Correct Capability:\r\n");
    PrintBitLines(CORRECTING_CAPABILITIES, Structure.Byte(0x0F + 2 * static_cast<UINTN>(Slots)));
  }
}
