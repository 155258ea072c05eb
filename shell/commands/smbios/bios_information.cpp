// Type 0, BIOS Information.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints a BIOS information structure in the order of its offsets, switching between table-driven
// PrintFields calls and hand-written steps for values that need arithmetic or bit names. The
// hand-written steps ask Has whether the structure reaches a value before reading it, and AtLeast
// where the meaning depends on the version. A shorter, older structure therefore prints just the
// parts it contains.
constexpr SMBIOS_FIELD IDENTITY[] = {StringField(0x04), StringField(0x05), HexField(0x06, 2), StringField(0x08)};
constexpr CHAR8 IDENTITY_LABELS[] = "Vendor\0BIOS Version\0BIOS Starting Address Segment\0BIOS Release Date";

// These four bytes are marked as from version 2.4 and print in decimal, so a major release byte of
// 0x0A shows as 10.
constexpr SMBIOS_FIELD RELEASES[] = {DecimalField(0x14, 1).From(2, 4), DecimalField(0x15, 1).From(2, 4),
                                     DecimalField(0x16, 1).From(2, 4), DecimalField(0x17, 1).From(2, 4)};
constexpr CHAR8 RELEASE_LABELS[] =
    "System BIOS Major Release\0System BIOS Minor Release\0Embedded Controller Firmware Major Release\0"
    "Embedded Controller Firmware Minor Release";

// The position in the list is the bit number, counted from 0, so the reserved entries must stay:
// without the first two, PCI would move from bit 7 to bit 5. The 32 names cover the low half of
// the 8-byte field.
constexpr NAME_LIST CHARACTERISTICS = Names(0,
                                            "Reserved bit\0"
                                            "Reserved bit\0"
                                            "Unknown bit\0"
                                            "BIOS Characteristics Not Supported\0"
                                            "ISA is supported\0"
                                            "MCA is supported\0"
                                            "EISA is supported\0"
                                            "PCI is supported\0"
                                            "PC Card (PCMCIA) is supported\0"
                                            "Plug and Play is supported\0"
                                            "APM is supported\0"
                                            "BIOS is Upgradeable (Flash)\0"
                                            "BIOS shadowing is allowed\0"
                                            "VL-VESA is supported\0"
                                            "ESCD support is available\0"
                                            "Boot from CD is supported\0"
                                            "Selectable Boot is supported\0"
                                            "BIOS ROM is socketed\0"
                                            "Boot From PC Card (PCMCIA) is supported\0"
                                            "EDD specification is supported\0"
                                            "Int 13h - Japanese Floppy for NEC 9800 1.2 MB (3.5\", 1K Bytes/Sector, "
                                            "360 RPM) is supported\0"
                                            "Int 13h - Japanese Floppy for Toshiba 1.2 MB (3.5\", 360 RPM) is "
                                            "supported\0"
                                            "Int 13h - 5.25\" / 360 KB Floppy Services are supported\0"
                                            "Int 13h - 5.25\" / 1.2 MB Floppy Services are supported\0"
                                            "Int 13h - 3.5\" / 720 KB Floppy Services are supported\0"
                                            "Int 13h - 3.5\" / 2.88 MB Floppy Services are supported\0"
                                            "Int 5h, Print Screen Service is supported\0"
                                            "Int 9h, 8042 Keyboard services are supported\0"
                                            "Int 14h, Serial Services are supported\0"
                                            "Int 17h, Printer Services are supported\0"
                                            "Int 10h, CGA/Mono Video Services are supported\0"
                                            "NEC PC-98\0");

// Keep the names in separate literals. If \0 and 1394 stood together in one literal, the compiler
// would read the octal escape \013 and the separator between the two names would be lost.
constexpr NAME_LIST EXTENSION_1 = Names(0,
                                        "ACPI is supported\0"
                                        "USB Legacy is supported\0"
                                        "AGP is supported\0"
                                        "I2O boot is supported\0"
                                        "LS-120 SuperDisk boot is supported\0"
                                        "ATAPI ZIP drive boot is supported\0"
                                        "1394 boot is supported\0"
                                        "Smart battery is supported\0");

// Seven names for bits 0 to 6; bit 7 has none. Add a name at the end, since one inserted earlier
// would shift every later bit.
constexpr NAME_LIST EXTENSION_2 = Names(0,
                                        "BIOS Boot Specification is supported\0"
                                        "Function key-initiated network service boot is supported\0"
                                        "Enable targeted content distribution\0"
                                        "UEFI Specification is supported\0"
                                        "SMBIOS table describes a virtual machine\0"
                                        "Manufacturing mode is supported\0"
                                        "Manufacturing mode is enabled\0");

// Below version 3.1 this byte is still an ordinary count of 64 KB units, less one: it gives 64 *
// 256 = 16384 KB, as 0x0F gives 1024 KB.
constexpr UINT8 ROM_SIZE_EXTENDED = 0xFF;

}  // namespace

void DecodeBiosInformation(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The table stops at 0x08 because the next byte, the ROM size, has to be calculated and cannot
  // be printed as it stands.
  PrintFields(Structure, IDENTITY, IDENTITY_LABELS);
  // From 3.1 a ROM size byte of 0xFF means the size is in the extended field.
  if (Structure.Has(0x09, 1) && !(Structure.Byte(0x09) == ROM_SIZE_EXTENDED && Structure.AtLeast(3, 1)))
    SmbiosPrint("BIOS ROM Size:  %d KB\r\n", 64 * (Structure.Byte(0x09) + 1));
  // All eight bytes must be present although only the low dword is decoded, because the closing
  // lines speak for bits 32 to 63.
  if (Structure.Has(0x0A, 8)) {
    SmbiosPrint("BIOS Characteristics: \r\n");
    PrintBitLines(CHARACTERISTICS, Structure.Dword(0x0A));
    SmbiosPrint(" Bits 32:47 are reserved for BIOS Vendor\r\n Bits 48:63 are reserved for System Vendor\r\n");
  }
  if (Structure.Has(0x12, 1)) {
    SmbiosPrint("BIOS Characteristics Extension Byte 1:\r\n");
    PrintBitLines(EXTENSION_1, Structure.Byte(0x12));
  }
  // Tested apart from byte 1, so a structure that ends between the two extension bytes still
  // prints the first.
  if (Structure.Has(0x13, 1)) {
    SmbiosPrint("BIOS Characteristics Extension Byte 2:\r\n");
    PrintBitLines(EXTENSION_2, Structure.Byte(0x13));
  }
  PrintFields(Structure, RELEASES, RELEASE_LABELS);
  // This does not look at the ROM size byte, so a 3.1 structure with a smaller ROM prints both
  // sizes.
  if (Structure.AtLeast(3, 1) && Structure.Has(0x18, 2)) {
    // The low 14 bits are the size and the top two the unit: 0x0020 prints 32 MB and 0x4010 prints
    // 16 GB.
    const UINT16 Extended = Structure.Word(0x18);
    SmbiosPrint("Extended BIOS ROM Size:  %d %a\r\n", static_cast<UINT32>(Extended & 0x3FFF),
                (Extended >> 14) == 0 ? "MB" : "GB");
  }
}
