// Types 18 and 33, 32-bit and 64-bit Memory Error Information: the same
// fields, the addresses 64 bits wide in type 33.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// The lists are, in order, the error type, the granularity and the operation, each counted from 1.
// Both field tables below use the same three positions.
constexpr NAME_LIST LISTS[] = {
    Names(1,
          "Other\0"
          "Unknown\0"
          "OK\0"
          "Bad read\0"
          "Parity error\0"
          "Single-bit error\0"
          "Double-bit error\0"
          "Multi-bit error\0"
          "Nibble error\0"
          "Checksum error\0"
          "CRC error\0"
          "Corrected single-bit error\0"
          "Corrected error\0"
          "Uncorrectable error\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "Device level\0"
          "Memory partition level\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "Read\0"
          "Write\0"
          "Partial write\0"),
};

// Each address takes four bytes, so the device address is at 0x0F and the resolution at 0x13.
constexpr SMBIOS_FIELD FIELDS_32[] = {EnumField(0x04, 0), EnumField(0x05, 1), EnumField(0x06, 2), HexField(0x07, 4),
                                      HexField(0x0B, 4),  HexField(0x0F, 4),  HexField(0x13, 4)};
// The same seven rows in the same order, which lets both tables share LABELS. The wider addresses
// push later fields back: the device address starts at 0x0B + 8 = 0x13 and the resolution at 0x1B.
constexpr SMBIOS_FIELD FIELDS_64[] = {EnumField(0x04, 0), EnumField(0x05, 1), EnumField(0x06, 2), HexField(0x07, 4),
                                      HexField(0x0B, 8),  HexField(0x13, 8),  HexField(0x1B, 4)};
constexpr CHAR8 LABELS[] =
    "Memory Error - Type: \0Memory Error - Error granularity: \0Memory Error - Error Operation: \0VendorSyndrome\0"
    "MemoryArrayErrorAddress\0DeviceErrorAddress\0ErrorResolution";

// Must match the type number whose addresses are 64 bits wide; read with the 32-bit table, the
// upper half of the first address would print as the device address.
constexpr UINT8 TYPE_64_BIT_MEMORY_ERROR = 33;

}  // namespace

void DecodeMemoryError(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // Only type 33 selects the wide layout; any other type that reaches this decoder is read as
  // 32-bit.
  if (Structure.Type() == TYPE_64_BIT_MEMORY_ERROR) {
    PrintFields(Structure, FIELDS_64, LABELS, LISTS);
  } else {
    PrintFields(Structure, FIELDS_32, LABELS, LISTS);
  }
}
