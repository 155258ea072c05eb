// Printing one of the shell core's own messages on the current standard output.
#pragma once

#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/lib/print.h"

// Best effort: an output that cannot take the message leaves nobody to tell.
template <typename... ARGS>
void PrintCoreMessage(SHELL_CORE_STRING Message, ARGS... Args) {
  (void)PrintMessageAt(-1, -1, nullptr, gShellCore.ShellHiiHandle, Message, Args...);
}
