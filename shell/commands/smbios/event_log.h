// The records of a system event log (type 15 with memory-mapped access): the
// log header and each record, every read bounded by the log area.
#pragma once

#include "shell/commands/smbios/smbios_names.h"
#include "shell/commands/smbios/structure_walk.h"

// Names of the event log types and of the variable data formats, which the
// structure's supported-type descriptors and the records share.
const CHAR8* EventLogTypeName(UINT8 Type);
const CHAR8* VariableDataFormatName(UINT8 Format);

// What the log header format byte says the header is.
void PrintLogHeaderFormat(UINT8 Format);

// The log in Area (the structure's LogAreaLength bytes): the header at the
// structure's header offset, the records from its data offset until an
// end-of-log record, a record shorter than a record header, or one that
// passes the area.
void PrintEventLog(const SMBIOS_STRUCTURE_VIEW& Structure, const UINT8* Area, UINTN AreaLength);
