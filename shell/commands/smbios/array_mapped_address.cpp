// Type 19, Memory Array Mapped Address.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints the address range of a memory array by handing one table of offsets and sizes to
// PrintFields, with the two 8-byte extended addresses marked as from version 2.7.
constexpr SMBIOS_FIELD FIELDS[] = {HexField(0x04, 4), HexField(0x08, 4), HexField(0x0C, 2), HexField(0x0E, 1),
                                   HexField(0x0F, 8).From(2, 7), HexField(0x17, 8).From(2, 7)};
constexpr CHAR8 LABELS[] =
    "StartingAddress\0EndingAddress\0MemoryArrayHandle\0PartitionWidth\0ExtendedStartingAddress\0"
    "ExtendedEndingAddress";

}  // namespace

void DecodeArrayMappedAddress(const SMBIOS_STRUCTURE_VIEW& Structure) { PrintFields(Structure, FIELDS, LABELS); }
