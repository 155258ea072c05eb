// The field-by-field interpretation of a structure: its type, length and
// handle, then what its type's decoder shows. Each decoder lives in a file of
// its own and reads only the structure's formatted area and its strings.
#pragma once

#include "shell/commands/smbios/structure_walk.h"

// The structure's type name (" BIOS Information", ...), or nullptr for a type
// without one.
const CHAR8* StructureTypeName(UINT8 Type);

// Structure must come from a successful StructureAt: Type and Handle read Data[0] to Data[3] with
// no test of their own, and a view that was never filled has a null Data.
void InterpretStructure(const SMBIOS_STRUCTURE_VIEW& Structure);

// The decoders, by type.
void DecodeBiosInformation(const SMBIOS_STRUCTURE_VIEW& Structure);             // 0
// Its eight fields are described in one table and handed to PrintFields in a single call, with no
// bits to pick apart and no records to step over.
void DecodeSystemInformation(const SMBIOS_STRUCTURE_VIEW& Structure);           // 1
void DecodeBaseBoard(const SMBIOS_STRUCTURE_VIEW& Structure);                   // 2
// Shows nothing unless the chassis type at 0x05 fits. The rest comes in groups, tested against the
// length as they are reached, and the SKU number comes last because its offset depends on the
// contained elements before it.
void DecodeSystemEnclosure(const SMBIOS_STRUCTURE_VIEW& Structure);             // 3
void DecodeProcessorInformation(const SMBIOS_STRUCTURE_VIEW& Structure);        // 4
void DecodeMemoryController(const SMBIOS_STRUCTURE_VIEW& Structure);            // 5
void DecodeMemoryModule(const SMBIOS_STRUCTURE_VIEW& Structure);                // 6
void DecodeCacheInformation(const SMBIOS_STRUCTURE_VIEW& Structure);            // 7
void DecodePortConnector(const SMBIOS_STRUCTURE_VIEW& Structure);               // 8
// Needs the structure to reach through the slot ID at 0x09 and 0x0A. What lies behind the peer
// groups has no fixed offset, so it is located from the group count.
void DecodeSystemSlots(const SMBIOS_STRUCTURE_VIEW& Structure);                 // 9
void DecodeOnboardDevices(const SMBIOS_STRUCTURE_VIEW& Structure);              // 10
void DecodeStringList(const SMBIOS_STRUCTURE_VIEW& Structure);                  // 11, 12
void DecodeBiosLanguage(const SMBIOS_STRUCTURE_VIEW& Structure);                // 13
void DecodeGroupAssociations(const SMBIOS_STRUCTURE_VIEW& Structure);           // 14
// Goes beyond the structure itself: when the access method is memory-mapped, it also shows the log
// at the physical address the structure holds. For other methods it shows the descriptive fields
// and a line saying the method is not supported.
void DecodeSystemEventLog(const SMBIOS_STRUCTURE_VIEW& Structure);              // 15
void DecodePhysicalMemoryArray(const SMBIOS_STRUCTURE_VIEW& Structure);         // 16
void DecodeMemoryDevice(const SMBIOS_STRUCTURE_VIEW& Structure);                // 17
void DecodeMemoryError(const SMBIOS_STRUCTURE_VIEW& Structure);                 // 18, 33
void DecodeArrayMappedAddress(const SMBIOS_STRUCTURE_VIEW& Structure);          // 19
void DecodeDeviceMappedAddress(const SMBIOS_STRUCTURE_VIEW& Structure);         // 20
void DecodePointingDevice(const SMBIOS_STRUCTURE_VIEW& Structure);              // 21
void DecodePortableBattery(const SMBIOS_STRUCTURE_VIEW& Structure);             // 22
// Takes the capability byte at 0x04 apart bit by bit and leaves the four 16-bit values after it to
// PrintFields.
void DecodeSystemReset(const SMBIOS_STRUCTURE_VIEW& Structure);                 // 23
void DecodeHardwareSecurity(const SMBIOS_STRUCTURE_VIEW& Structure);            // 24
void DecodePowerControls(const SMBIOS_STRUCTURE_VIEW& Structure);               // 25
// One function takes all three listed types; the view carries the type number in its first byte,
// so no extra argument is passed.
void DecodeProbe(const SMBIOS_STRUCTURE_VIEW& Structure);                       // 26, 28, 29
void DecodeCoolingDevice(const SMBIOS_STRUCTURE_VIEW& Structure);               // 27
void DecodeRemoteAccess(const SMBIOS_STRUCTURE_VIEW& Structure);                // 30
void DecodeBootInformation(const SMBIOS_STRUCTURE_VIEW& Structure);             // 32
void DecodeManagementDevice(const SMBIOS_STRUCTURE_VIEW& Structure);            // 34
void DecodeManagementComponent(const SMBIOS_STRUCTURE_VIEW& Structure);         // 35
void DecodeManagementThreshold(const SMBIOS_STRUCTURE_VIEW& Structure);         // 36
void DecodeMemoryChannel(const SMBIOS_STRUCTURE_VIEW& Structure);               // 37
void DecodeIpmiDevice(const SMBIOS_STRUCTURE_VIEW& Structure);                  // 38
void DecodePowerSupply(const SMBIOS_STRUCTURE_VIEW& Structure);                 // 39
void DecodeAdditionalInformation(const SMBIOS_STRUCTURE_VIEW& Structure);       // 40
void DecodeOnboardDeviceExtended(const SMBIOS_STRUCTURE_VIEW& Structure);       // 41
void DecodeHostInterface(const SMBIOS_STRUCTURE_VIEW& Structure);               // 42
void DecodeTpmDevice(const SMBIOS_STRUCTURE_VIEW& Structure);                   // 43
void DecodeProcessorAdditional(const SMBIOS_STRUCTURE_VIEW& Structure);         // 44
void DecodeFirmwareInventory(const SMBIOS_STRUCTURE_VIEW& Structure);           // 45
void DecodeStringProperty(const SMBIOS_STRUCTURE_VIEW& Structure);              // 46
