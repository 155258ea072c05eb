// Type 43, TPM Device.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

constexpr SMBIOS_FIELD IDENTITY[] = {DumpField(0x04, 4), HexField(0x08, 1), HexField(0x09, 1),
                                     HexField(0x0A, 4),  HexField(0x0E, 4), StringField(0x12)};
// The labels pair with IDENTITY by position, one NUL-separated label per field, so a field added
// to one list needs its partner at the same place in the other.
constexpr CHAR8 IDENTITY_LABELS[] =
    "VendorID\0MajorSpecVersion\0MinorSpecVersion\0FirmwareVersion1\0FirmwareVersion2\0Description";

// Six names stand for bits 0 to 5 in order, which is where the reserved range printed below
// begins.
constexpr NAME_LIST CHARACTERISTICS = Names(0,
                                            "Reserved bit\0"
                                            "Reserved bit\0"
                                            "TPM Device Characteristics Not Supported\0"
                                            "Family configurable via firmware update\0"
                                            "Family configurable via platform software support\0"
                                            "Family configurable via OEM proprietary mechanism\0");

constexpr SMBIOS_FIELD OEM[] = {HexField(0x1B, 4)};
constexpr CHAR8 OEM_LABELS[] = "OemDefined";

}  // namespace

void DecodeTpmDevice(const SMBIOS_STRUCTURE_VIEW& Structure) {
  PrintFields(Structure, IDENTITY, IDENTITY_LABELS);
  // The qword covers bytes 0x13 to 0x1A, just before the OEM field at 0x1B; a structure too short
  // for it skips this part and its heading.
  if (Structure.Has(0x13, 8)) {
    SmbiosPrint("TPM Device Characteristics: \r\n");
    PrintBitLines(CHARACTERISTICS, Structure.Qword(0x13));
    SmbiosPrint("Bits 6:63 are reserved\r\n");
  }
  PrintFields(Structure, OEM, OEM_LABELS);
}
