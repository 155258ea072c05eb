// A whole run of the shell: start-up in its fixed order, the prompt loop, and
// the clean-up that undoes start-up in reverse. The image that calls it names
// its command libraries.
#pragma once

#include "platform/runtime/span.h"
#include "shell/lib/command_library.h"

// Libraries in their registration order. The result is the exit code a
// command or script asked for, else the status of start-up.
EFI_STATUS RunShell(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable,
                    SPAN<const SHELL_COMMAND_LIBRARY*> Libraries);
