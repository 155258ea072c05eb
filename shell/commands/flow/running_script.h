// The check every flow-control command that steers a script starts with.
#pragma once

#include "platform/uefi/base.h"

// TRUE while a script runs; otherwise tells the user that Command (in the
// spelling its message gives) makes sense only inside a script, and the
// caller ends with SHELL_UNSUPPORTED.
BOOLEAN InRunningScript(const CHAR16* Command);
