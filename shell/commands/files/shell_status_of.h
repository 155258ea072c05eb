// The shell status a file command ends with when a firmware call failed.
#pragma once

#include "platform/uefi/protocols/shell_status.h"

// The shell code of the same number as the failing Status: the codes are the
// EFI_STATUS errors without the top bit.
inline SHELL_STATUS ShellStatusOf(EFI_STATUS Status) { return Status & ~EFI_ERROR_BIT; }
