// Type 7, Cache Information.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints a cache structure in the order of its offsets: the socket string, the configuration word
// split into its bit fields, then the remaining values through a table. The order of LISTS
// matters, since the entries of SIZES refer to these lists by index.
constexpr NAME_LIST LISTS[] = {
    Names(0,
          "Other\0"
          "Unknown\0"
          "Non-Burst\0"
          "Burst\0"
          "Pipeline Burst\0"
          "Synchronous\0"
          "Asynchronous\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "None\0"
          "Parity\0"
          "Single-bit ECC\0"
          "Multi-bit ECC\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "Instruction\0"
          "Data\0"
          "Unified\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "Direct Mapped\0"
          "2-way Set-Associative\0"
          "4-way Set-Associative\0"
          "Fully Associative\0"
          "8-way Set-Associative\0"
          "16-way Set-Associative\0"
          "12-way Set-Associative\0"
          "24-way Set-Associative\0"
          "32-way Set-Associative\0"
          "48-way Set-Associative\0"
          "64-way Set-Associative\0"
          "20-way Set-Associative\0"),
};

// Offset 0x0D appears twice on purpose of output: once as a raw hex word and once as bit names,
// each with its own label. The labels must keep step with these eleven entries.
constexpr SMBIOS_FIELD SIZES[] = {
    HexField(0x07, 2),
    HexField(0x09, 2),
    HexField(0x0B, 2),
    HexField(0x0D, 2),
    BitsField(0x0D, 2, 0),
    HexField(0x0F, 1).From(2, 1),
    EnumField(0x10, 1).From(2, 1),
    EnumField(0x11, 2).From(2, 1),
    EnumField(0x12, 3).From(2, 1),
    HexField(0x13, 4).From(3, 1),
    HexField(0x17, 4).From(3, 1),
};
constexpr CHAR8 SIZE_LABELS[] =
    "MaximumCacheSize\0InstalledSize\0SupportedSRAMType\0CurrentSRAMType\0Cache SRAM Type: \0CacheSpeed\0"
    "Cache Error Correcting Type: \0Cache System Cache Type:\0Cache Associativity:\0MaximumCacheSize2\0"
    "InstalledSize2";

// Bits 15 to 10 and bit 4, the ones that PrintConfiguration does not decode.
constexpr UINT16 RESERVED_CONFIGURATION_BITS = 0xFC10;
constexpr NAME_LIST MODES = Names(0,
                                  "Write Through\0"
                                  "Write Back\0"
                                  "Varies with Memory Address\0"
                                  "Unknown\0");
constexpr NAME_LIST LOCATIONS = Names(0,
                                      "Internal\0"
                                      "External\0"
                                      "Reserved\0"
                                      "Unknown\0");

// Splits the word into mode (bits 9:8), enabled (7), location (6:5), socketed (3) and level less
// one (2:0). For example, 0x0180 prints Write Back, Enabled, Internal, Not Socketed and Level 1.
void PrintConfiguration(UINT16 Configuration) {
  SmbiosPrint("Cache Configuration:\r\n");
  const UINT16 Reserved = Configuration & RESERVED_CONFIGURATION_BITS;
  // Only the highest reserved bit that is set gets reported, so 0x0410 names bit 10. The search
  // needs this test: with no bit set, the unsigned Highest would count down past 0.
  if (Reserved != 0) {
    UINT32 Highest = 15;
    while ((Reserved >> Highest & 1) == 0) --Highest;
    SmbiosPrint("BIT %d is reserved, must be zero\r\n", Highest);
  }
  SmbiosPrint("%a\r\n%a\r\n%a\r\n%a\r\nLevel %d\r\n", NameOf(MODES, Configuration >> 8 & 3),
              (Configuration & 0x80) != 0 ? "Enabled" : "Disabled", NameOf(LOCATIONS, Configuration >> 5 & 3),
              (Configuration & 0x08) != 0 ? "Socketed" : "Not Socketed", (Configuration & 0x07) + 1);
}

}  // namespace

void DecodeCacheInformation(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // Without a complete configuration word nothing is printed, not even the socket string before
  // it.
  if (!Structure.Has(0x05, 2)) return;
  PrintStringField(Structure, "SocketDesignation", 0x04);
  PrintConfiguration(Structure.Word(0x05));
  PrintFields(Structure, SIZES, SIZE_LABELS, LISTS);
}
