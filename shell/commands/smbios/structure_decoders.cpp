/*
 * Turns one structure into readable text by its type number. InterpretStructure prints a common
 * head with the name from StructureTypeName, the length and the handle, then either a fixed
 * message or the output of the decoder found in DECODERS. The names and the decoders are separate
 * tables, both indexed by type, so a type can be decoded without having a name. Nothing is kept
 * between calls; the decoders get just the structure view.
 */
#include "shell/commands/smbios/structure_decoders.h"

#include "shell/commands/smbios/smbios_names.h"
#include "shell/commands/smbios/smbios_output.h"

namespace {

// Types 0 to 44 (45 and 46 are decoded but have no name here), then the
// inactive and end-of-table structures.
constexpr NAME_LIST TYPE_NAMES = Names(0,
                                       " BIOS Information\0"
                                       " System Information\0"
                                       " Base Board Information\0"
                                       " System Enclosure\0"
                                       " Processor Information\0"
                                       " Memory Controller Information \0"
                                       " Memory Module Information \0"
                                       " Cache Information \0"
                                       " Port Connector Information \0"
                                       " System Slots \0"
                                       " On Board Devices Information  \0"
                                       " OEM Strings\0"
                                       " System Configuration Options \0"
                                       " BIOS Language Information  \0"
                                       " Group Associations \0"
                                       " System Event Log \0"
                                       " Physical Memory Array \0"
                                       " Memory Device \0"
                                       " 32-bit Memory Error Information \0"
                                       " Memory Array Mapped Address \0"
                                       " Memory Device Mapped Address  \0"
                                       " Built-in Pointing Device \0"
                                       " Portable Battery \0"
                                       " System Reset \0"
                                       " Hardware Security \0"
                                       " System Power Controls \0"
                                       " Voltage Probe \0"
                                       " Cooling Device \0"
                                       " Temperature Probe \0"
                                       " Electrical Current Probe \0"
                                       " Out-of-Band Remote Access  \0"
                                       " Boot Integrity Services (BIS) Entry Point\0"
                                       " System Boot Information \0"
                                       " 64-bit Memory Error Information \0"
                                       " Management Device \0"
                                       " Management Device Component \0"
                                       " Management Device Threshold Data \0"
                                       " Memory Channel \0"
                                       " IPMI Device Information \0"
                                       " System Power Supply\0"
                                       " Additional Information\0"
                                       " Onboard Devices Extended Information\0"
                                       " Management Controller Host Interface\0"
                                       " TPM Device\0"
                                       " Processor Additional Information\0");
// A second list, starting at 126, spares the first one blank entries for the unnamed numbers from
// 45 to 125.
constexpr NAME_LIST TABLE_TYPE_NAMES = Names(126,
                                             " Inactive\0"
                                             " End-of-Table \0");

// The decoder table holds nullptr at this index, so InterpretStructure has to handle the type
// before it indexes the table.
constexpr UINT8 TYPE_BOOT_INTEGRITY_SERVICES = 31;
constexpr UINT8 TYPE_INACTIVE = 126;
constexpr UINT8 TYPE_END_OF_TABLE = 127;

using DECODER = void (*)(const SMBIOS_STRUCTURE_VIEW& Structure);

// By type; nullptr for the one type with a message of its own (31).
constexpr DECODER DECODERS[] = {
    DecodeBiosInformation,      DecodeSystemInformation,     DecodeBaseBoard,
    DecodeSystemEnclosure,      DecodeProcessorInformation,  DecodeMemoryController,
    DecodeMemoryModule,         DecodeCacheInformation,      DecodePortConnector,
    DecodeSystemSlots,          DecodeOnboardDevices,        DecodeStringList,
    DecodeStringList,           DecodeBiosLanguage,          DecodeGroupAssociations,
    DecodeSystemEventLog,       DecodePhysicalMemoryArray,   DecodeMemoryDevice,
    DecodeMemoryError,          DecodeArrayMappedAddress,    DecodeDeviceMappedAddress,
    DecodePointingDevice,       DecodePortableBattery,       DecodeSystemReset,
    DecodeHardwareSecurity,     DecodePowerControls,         DecodeProbe,
    DecodeCoolingDevice,        DecodeProbe,                 DecodeProbe,
    DecodeRemoteAccess,         nullptr,                     DecodeBootInformation,
    DecodeMemoryError,          DecodeManagementDevice,      DecodeManagementComponent,
    DecodeManagementThreshold,  DecodeMemoryChannel,         DecodeIpmiDevice,
    DecodePowerSupply,          DecodeAdditionalInformation, DecodeOnboardDeviceExtended,
    DecodeHostInterface,        DecodeTpmDevice,             DecodeProcessorAdditional,
    DecodeFirmwareInventory,    DecodeStringProperty,
};
// The position in the table is the type number, so there must be 47 rows for types 0 to 46. The
// check catches a missing or extra row but not two swapped ones. A decoder for type 47 goes at the
// end, with this number raised to 48.
static_assert(sizeof(DECODERS) / sizeof(DECODERS[0]) == 47);

}  // namespace

// Returns nullptr for a number that neither list names, such as 45, 46 or 200, so callers have to
// supply their own text for that case.
const CHAR8* StructureTypeName(UINT8 Type) {
  const CHAR8* Name = NameOf(TYPE_NAMES, Type);
  // The second lookup is reached only when the first list has no name: 127 misses there and is
  // found as the second name of the list starting at 126.
  return Name != nullptr ? Name : NameOf(TABLE_TYPE_NAMES, Type);
}

// Prints the head for every type, known or not, and then exactly one branch. Types 45 and 46 show
// "Undefined Value" as their name and are still decoded, because the name plays no part in
// choosing the branch.
void InterpretStructure(const SMBIOS_STRUCTURE_VIEW& Structure) {
  const UINT8 Type = Structure.Type();
  const CHAR8* Name = StructureTypeName(Type);
  // The names in the lists bring their own leading blank, so the format has none after "Type:".
  // The length shown is Length, not the TotalLength that the raw dump uses.
  SmbiosPrint("Type:%a\nLength: %d\r\nHandle: %d\r\n", Name == nullptr ? "Undefined Value" : Name,
              static_cast<UINT32>(Structure.Length), static_cast<UINT32>(Structure.Handle()));
  // Types 126 and 127 lie beyond the decoder table and would otherwise end up as undefined in the
  // last branch.
  if (Type == TYPE_INACTIVE) {
    SmbiosPrint("Inactive structure --- Needn't interpret it.\r\n");
  } else if (Type == TYPE_END_OF_TABLE) {
    SmbiosPrint("This structure indicates the End-of-table!\r\n");
  } else if (Type == TYPE_BOOT_INTEGRITY_SERVICES) {
    SmbiosPrint("This structure is Type31, reserved by BIS (Boot Integrity Services)\r\n");
  } else if (Type < sizeof(DECODERS) / sizeof(DECODERS[0])) {
    // The bound keeps the index within the table, and the branch for type 31 above has taken out
    // its one null entry, so the pointer called here is a real decoder. Some decoders serve
    // several types, such as DecodeProbe for 26, 28 and 29.
    DECODERS[Type](Structure);
  } else {
    // Reached for 47 to 125 and for 128 to 255.
    SmbiosPrint("Structure Type undefined!\r\n");
  }
}
