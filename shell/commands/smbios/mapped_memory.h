// How far memory the firmware's memory map describes reaches from an
// address. Table fields give lengths and addresses that a broken table can
// get wrong; reading only what the map describes keeps such a table from
// sending the viewer into memory that does not exist.
#pragma once

#include "platform/uefi/base.h"

// The bytes from Address to the end of the run of adjacent regions of the
// memory map that holds it (of any type); 0 when no region holds it. When the
// map cannot be read, nothing limits the reach (all bits set): the table's
// own lengths then decide.
UINT64 MappedBytesFrom(UINT64 Address);
