// Type 20, Memory Device Mapped Address.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints the address range of a memory device through one table, in which each offset is the
// previous one plus its size; the extended addresses at 0x13 and 0x1B are marked as from version
// 2.7.
constexpr SMBIOS_FIELD FIELDS[] = {HexField(0x04, 4), HexField(0x08, 4), HexField(0x0C, 2),
                                   HexField(0x0E, 2), HexField(0x10, 1), HexField(0x11, 1),
                                   HexField(0x12, 1), HexField(0x13, 8).From(2, 7), HexField(0x1B, 8).From(2, 7)};
constexpr CHAR8 LABELS[] =
    "StartingAddress\0EndingAddress\0MemoryDeviceHandle\0MemoryArrayMappedAddressHandle\0PartitionRowPosition\0"
    "InterleavePosition\0InterleavedDataDepth\0ExtendedStartingAddress\0ExtendedEndingAddress";

}  // namespace

void DecodeDeviceMappedAddress(const SMBIOS_STRUCTURE_VIEW& Structure) { PrintFields(Structure, FIELDS, LABELS); }
