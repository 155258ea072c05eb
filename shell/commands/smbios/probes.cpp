// Types 26, 28 and 29, the voltage, temperature and electrical current
// probes: one layout, each with its own location names.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Decodes three probe types with one function, since they differ only in their labels and in which
// locations they may name. The structure's type selects the labels through LabelsOf and decides
// how much of LOCATIONS is valid. Status and location share the byte at 0x05, so they are split by
// hand; the readings after it go through a field table.
constexpr NAME_LIST STATES = Names(1,
                                   "Other\0"
                                   "Unknown\0"
                                   "OK\0"
                                   "Non-critical\0"
                                   "Critical\0"
                                   "Non-recoverable\0");

// Voltage and electrical current probes; a temperature probe has four more.
constexpr NAME_LIST LOCATIONS = Names(1,
                                      "Other\0"
                                      "Unknown\0"
                                      "Processor\0"
                                      "Disk\0"
                                      "Peripheral Bay\0"
                                      "System Management Module\0"
                                      "Motherboard\0"
                                      "Memory Module\0"
                                      "Processor Module\0"
                                      "Power Unit\0"
                                      "Add-in Card\0"
                                      "Front Panel Board\0"
                                      "Back Panel Board\0"
                                      "Power System Board\0"
                                      "Drive Back Plane\0");
// The last location shared by the three types, "Add-in Card"; 12 to 15 belong to temperature
// probes alone.
constexpr UINT8 VOLTAGE_LOCATIONS = 11;

constexpr UINT8 TYPE_TEMPERATURE_PROBE = 28;
constexpr UINT8 TYPE_CURRENT_PROBE = 29;

constexpr SMBIOS_FIELD TAIL[] = {HexField(0x06, 2), HexField(0x08, 2), HexField(0x0A, 2), HexField(0x0C, 2),
                                 HexField(0x0E, 2), HexField(0x10, 4), HexField(0x14, 2)};
constexpr CHAR8 TAIL_LABELS[] = "MaximumValue\0MinimumValue\0Resolution\0Tolerance\0Accuracy\0OEMDefined\0NominalValue";

struct PROBE_LABELS {
  const CHAR8* Status;
  const CHAR8* Location;
};

// Type 26 has no test of its own: whatever is not 28 or 29 gets the voltage labels. The pointers
// refer to string literals, so they stay valid after the return.
PROBE_LABELS LabelsOf(UINT8 Type) {
  if (Type == TYPE_TEMPERATURE_PROBE) return {"Temperature Probe - Status:", "Temperature Probe - Location:"};
  if (Type == TYPE_CURRENT_PROBE) return {"Electrical Current Probe - Status:", "Electrical Current Probe - Location:"};
  return {"Voltage Probe - Status:", "Voltage Probe - Location:"};
}

}  // namespace

void DecodeProbe(const SMBIOS_STRUCTURE_VIEW& Structure) {
  if (!Structure.Has(0x05, 1)) return;
  const PROBE_LABELS Labels = LabelsOf(Structure.Type());
  PrintStringField(Structure, "Description", 0x04);
  const UINT8 LocationAndStatus = Structure.Byte(0x05);
  // The status is in the top three bits and the location in the low five: 0x67 gives status 3,
  // "OK", and location 7, "Motherboard".
  PrintValueName(Labels.Status, STATES, LocationAndStatus >> 5);
  const UINT8 Location = LocationAndStatus & 0x1F;
  const BOOLEAN Known = Structure.Type() == TYPE_TEMPERATURE_PROBE || Location <= VOLTAGE_LOCATIONS;
  // LOCATIONS starts at 1, so 0 has no name. Passing it keeps a voltage probe with location 12
  // from being shown as "Front Panel Board".
  PrintValueName(Labels.Location, LOCATIONS, Known ? Location : 0);
  PrintFields(Structure, TAIL, TAIL_LABELS);
}
