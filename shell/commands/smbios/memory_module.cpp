// Type 6, Memory Module Information (obsolete since 2.1, still found).
#include "shell/commands/smbios/memory_module_types.h"
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Bit positions from bit 0, so several states can print for one byte.
constexpr NAME_LIST ERROR_STATES = Names(0,
                                         "Uncorrectable errors received\0"
                                         "Correctable errors received\0"
                                         "Error status obtained from the event log\0");

// The names cover 0x7D, 0x7E and 0x7F, the top three values of the seven size bits; smaller values
// are exponents.
constexpr NAME_LIST SPECIAL_SIZES = Names(0x7D,
                                          "Not determinable (Installed Size only)\0"
                                          "Module is installed, but no memory has been enabled\0"
                                          "Not installed\0");

// A half byte with all four bits set marks a connection that is not used.
constexpr UINT8 NO_BANK = 0x0F;

// Each half of the byte is a bank number, and the same number is printed for its RAS line. 0x12
// gives banks 1 and 2, 0x1F or 0xF1 gives bank 1 alone, and 0xFF gives no connection.
void PrintBankConnections(UINT8 Connections) {
  const UINT32 First = Connections >> 4;
  const UINT32 Second = Connections & 0x0F;
  SmbiosPrint("Bank Connections: ");
  if (First != NO_BANK && Second != NO_BANK) {
    SmbiosPrint("Banks %d & %d(RAS# %d & %d)\r\n", First, Second, First, Second);
  } else if (First != NO_BANK || Second != NO_BANK) {
    const UINT32 Bank = First != NO_BANK ? First : Second;
    SmbiosPrint("Bank %d(RAS# %d)\r\n", Bank, Bank);
  } else {
    SmbiosPrint("No Connection\r\n");
  }
}

// Bit 7 is the double-bank flag and the low seven bits are the size, so the flag is masked off
// before each use of the size. 0x85 prints 1 << 5 = 32 MB and a double-bank connection; 0x7F
// prints Not installed and still gets a bank line.
void PrintModuleSize(const CHAR8* Which, UINT8 Size) {
  SmbiosPrint("%aMemory Size:\r\n", Which);
  const CHAR8* Special = NameOf(SPECIAL_SIZES, Size & 0x7F);
  // A null name is the ordinary case here: it means that the value is a power of two, not one of
  // the special codes.
  if (Special != nullptr) {
    SmbiosPrint(" %a\r\n", Special);
  } else if ((Size & 0x7F) < 32) {
    SmbiosPrint(" Memory Size: %d MB\r\n", 1U << (Size & 0x7F));
  } else {
    // Shifting a 32-bit value by 32 or more is undefined in C++, so larger exponents are printed
    // as a power.
    SmbiosPrint(" Memory Size: 2^%d MB\r\n", Size & 0x7F);
  }
  SmbiosPrint((Size & 0x80) != 0 ? " Double-bank connection\r\n" : " Single-bank connection\r\n");
}

}  // namespace

void DecodeMemoryModule(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The error status at 0x0B is the last byte used, so this one test covers the reads below.
  if (!Structure.Has(0x0B, 1)) return;
  PrintStringField(Structure, "SocketDesignation", 0x04);
  PrintBankConnections(Structure.Byte(0x05));
  SmbiosPrint("CurrentSpeed: %u\n", static_cast<UINT32>(Structure.Byte(0x06)));
  PrintBitNames("Current Memory Type:", MEMORY_MODULE_TYPES, Structure.Word(0x07));
  PrintModuleSize("Installed ", Structure.Byte(0x09));
  PrintModuleSize("Enabled ", Structure.Byte(0x0A));
  PrintBitNames("Memory Module Error Status: ", ERROR_STATES, Structure.Byte(0x0B));
}
