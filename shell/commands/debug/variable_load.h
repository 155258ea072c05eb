// dmpstore -l: the whole save file is read and checked before any variable
// is set; then every record the selection matches is set, in file order.
#pragma once

#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/commands/debug/variable_walk.h"

// Sets *Found when any record matched. A file that fails its checks sets
// nothing and is reported as such (SHELL_VOLUME_CORRUPTED, or
// SHELL_OUT_OF_RESOURCES). A record that cannot be set is reported and the
// others are still set; the result is then the status of the last failure
// (VariableFailureStatus). A file whose size is unknown reads as no records.
SHELL_STATUS LoadVariables(SHELL_FILE_HANDLE File, const VARIABLE_SELECTION& Selection, BOOLEAN* Found);
