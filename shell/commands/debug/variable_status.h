// How dmpstore reports a variable it could not read, delete, save or set.
#pragma once

#include "platform/uefi/protocols/shell_status.h"

// A device error and a security violation keep their meaning; running out
// of memory is said as such; any other failure is SHELL_NOT_READY.
SHELL_STATUS VariableFailureStatus(EFI_STATUS Status);
