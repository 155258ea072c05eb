// Type 27, Cooling Device.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints a cooling device structure: the probe handle, one byte that packs status and type, and a
// table of the remaining fields. Both name lists start at 1, and the status has three bits, so 0
// and 7 have no entry here.
constexpr NAME_LIST STATES = Names(1,
                                   "Other\0"
                                   "Unknown\0"
                                   "OK\0"
                                   "Non-critical\0"
                                   "Critical\0"
                                   "Non-recoverable\0");

// The six empty names hold the places of values 10 to 15, so that Active Cooling falls on 16 and
// Passive Cooling on 17. Removing them would shift both.
constexpr NAME_LIST DEVICE_TYPES = Names(1,
                                         "Other\0"
                                         "Unknown\0"
                                         "Fan\0"
                                         "Centrifugal Blower\0"
                                         "Chip Fan\0"
                                         "Cabinet Fan\0"
                                         "Power Supply Fan\0"
                                         "Heat Pipe\0"
                                         "Integrated Refrigeration\0"
                                         "\0\0\0\0\0\0"
                                         "Active Cooling\0"
                                         "Passive Cooling\0");

constexpr SMBIOS_FIELD TAIL[] = {HexField(0x07, 1), HexField(0x08, 4), HexField(0x0C, 2).From(2, 7),
                                 StringField(0x0E).From(2, 7)};
constexpr CHAR8 TAIL_LABELS[] = "CoolingUnitGroup\0OEMDefined\0NominalSpeed\0Description";

}  // namespace

void DecodeCoolingDevice(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // Reaching the byte at 0x06 also means that the handle word at 0x04 is there, so one test covers
  // both reads.
  if (!Structure.Has(0x06, 1)) return;
  SmbiosPrint("TemperatureProbeHandle: 0x%x\n", static_cast<UINT32>(Structure.Word(0x04)));
  // The top three bits are the status and the low five the type: 0x67 gives status 3, OK, and type
  // 7, Power Supply Fan.
  const UINT8 TypeAndStatus = Structure.Byte(0x06);
  PrintValueName("Cooling Device - Status: ", STATES, TypeAndStatus >> 5);
  PrintValueName("Cooling Device - Type: ", DEVICE_TYPES, TypeAndStatus & 0x1F);
  PrintFields(Structure, TAIL, TAIL_LABELS);
}
