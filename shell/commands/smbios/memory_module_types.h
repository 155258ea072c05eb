// The memory types of types 5 and 6: bits of Supported Memory Types and of
// Current Memory Type.
#pragma once

#include "shell/commands/smbios/smbios_names.h"

// Names follow bit positions from bit 0, so a type word of 0x0500 has bits 8 and 10 set and names
// DIMM and SDRAM. Both decoders print from this one list, so a change in its order renames the
// types in both.
inline constexpr NAME_LIST MEMORY_MODULE_TYPES = Names(0,
                                                       "Other\0"
                                                       "Unknown\0"
                                                       "Standard\0"
                                                       "Fast Page Mode\0"
                                                       "EDO\0"
                                                       "Parity\0"
                                                       "ECC\0"
                                                       "SIMM\0"
                                                       "DIMM\0"
                                                       "Burst EDO\0"
                                                       "SDRAM\0");
