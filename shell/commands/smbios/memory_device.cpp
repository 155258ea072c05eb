// Type 17, Memory Device.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// FIELDS refers to these lists by position: 0 form factor, 1 memory type, 2 type detail, 3
// technology, 4 operating modes. Inserting a list in the middle would shift the later ones and
// give those fields the wrong names. All five start at 1. For the two used with BitsField, 2 and
// 4, that means bit 0 has no name and Other is bit 1. In the memory types, the three empty names
// after DDR2 FB-DIMM hold the places of 0x15 to 0x17, so that DDR3 stays at 0x18 and DDR4 at 0x1A.
constexpr NAME_LIST LISTS[] = {
    Names(1,
          "Other\0"
          "Unknown\0"
          "SIMM\0"
          "SIP\0"
          "Chip\0"
          "DIP\0"
          "ZIP\0"
          "Proprietary Card\0"
          "DIMM\0"
          "TSOP\0"
          "Row of chips\0"
          "RIMM\0"
          "SODIMM\0"
          "SRIMM\0"
          "FB-DIMM\0"
          "Die\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "DRAM\0"
          "EDRAM\0"
          "VRAM\0"
          "SRAM\0"
          "RAM\0"
          "ROM\0"
          "FLASH\0"
          "EEPROM\0"
          "FEPROM\0"
          "EPROM\0"
          "CDRAM\0"
          "3DRAM\0"
          "SDRAM\0"
          "SGRAM\0"
          "RDRAM\0"
          "DDR\0"
          "DDR2\0"
          "DDR2 FB-DIMM\0"
          "\0\0\0"
          "DDR3\0"
          "FBD2\0"
          "DDR4\0"
          "LPDDR\0"
          "LPDDR2\0"
          "LPDDR3\0"
          "LPDDR4\0"
          "Logical non-volatile device\0"
          "HBM (High Bandwidth Memory)\0"
          "HBM2 (High Bandwidth Memory Generation 2)\0"
          "DDR5\0"
          "LPDDR5\0"
          "HBM3 (High Bandwidth Memory Generation 3)\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "Fast-paged\0"
          "Static column\0"
          "Pseudo-static\0"
          "RAMBUS\0"
          "Synchronous\0"
          "CMOS\0"
          "EDO\0"
          "Window DRAM\0"
          "Cache DRAM\0"
          "Non-volatile\0"
          "Registered (Buffered)\0"
          "Unbuffered (Unregistered)\0"
          "LRDIMM\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "DRAM\0"
          "NVDIMM-N\0"
          "NVDIMM-F\0"
          "NVDIMM-P\0"
          "Intel Optane persistent memory\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "Volatile memory\0"
          "Byte-accessible persistent memory\0"
          "Block-accessible persistent memory\0"),
};

// One row for each field, in structure order, with its offset and, for numbers, its width in
// bytes. From gives the SMBIOS version that a field needs, so From(2, 7) is for 2.7 and later;
// rows without it carry no version condition. Offsets are written out and not summed from the
// widths, so a changed width does not move the rows after it. Size and Extended Size are separate
// rows and both print as stored: neither is converted to a unit or combined with the other.
constexpr SMBIOS_FIELD FIELDS[] = {
    HexField(0x04, 2),
    HexField(0x06, 2),
    HexField(0x08, 2),
    HexField(0x0A, 2),
    DecimalField(0x0C, 2),
    EnumField(0x0E, 0),
    HexField(0x0F, 1),
    StringField(0x10),
    StringField(0x11),
    EnumField(0x12, 1),
    BitsField(0x13, 2, 2),
    HexField(0x15, 2),
    StringField(0x17),
    StringField(0x18),
    StringField(0x19),
    StringField(0x1A),
    HexField(0x1B, 1).From(2, 6),
    DecimalField(0x1C, 4).From(2, 7),
    HexField(0x20, 2).From(2, 7),
    DecimalField(0x22, 2).From(2, 8),
    DecimalField(0x24, 2).From(2, 8),
    DecimalField(0x26, 2).From(2, 8),
    EnumField(0x28, 3).From(3, 2),
    BitsField(0x29, 2, 4).From(3, 2),
    StringField(0x2B).From(3, 2),
    HexField(0x2C, 2).From(3, 2),
    HexField(0x2E, 2).From(3, 2),
    HexField(0x30, 2).From(3, 2),
    HexField(0x32, 2).From(3, 2),
    HexField(0x34, 8).From(3, 2),
    HexField(0x3C, 8).From(3, 2),
    HexField(0x44, 8).From(3, 2),
    HexField(0x4C, 8).From(3, 2),
    HexField(0x54, 4).From(3, 3),
    HexField(0x58, 4).From(3, 3),
};
// The labels pair with FIELDS by position only, 35 of each, so a row and its label must be added
// or removed together or every later value prints under the wrong name. A \0 ends each label but
// the last, which the literal's own terminator ends.
constexpr CHAR8 LABELS[] =
    "Physical Memory Array Handle\0Memory Error Information Handle\0Total Width\0Data Width\0Size\0"
    "Form Factor: \0Device Set\0Device Locator\0Bank Locator\0Memory Type: \0Type Detail: \0Speed\0"
    "Manufacturer\0Serial Number\0Asset Tag\0Part Number\0Attributes\0Extended Size\0"
    "Configured Memory Speed\0Minimum voltage\0Maximum voltage\0Configured voltage\0Memory Technology: \0"
    "Memory Operating Mode Capability: \0Firmware Version\0Module Manufacturer ID\0Module Product ID\0"
    "Memory Subsystem Controller Manufacturer ID\0Memory Subsystem Controller Product ID\0Non-volatile Size\0"
    "Volatile Size\0Cache Size\0Logical Size\0Extended Speed\0Extended Configured Memory Speed";

}  // namespace

void DecodeMemoryDevice(const SMBIOS_STRUCTURE_VIEW& Structure) { PrintFields(Structure, FIELDS, LABELS, LISTS); }
