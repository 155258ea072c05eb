// "-noconsolein": for the shell's lifetime the system table's console input
// reads from the NUL device, so that nothing waits for keys that never come.
#pragma once

#include "platform/uefi/base.h"

// Saves ConIn and ConsoleInHandle and puts a text input over the NUL file in
// their place (checksum renewed). EFI_OUT_OF_RESOURCES changes nothing.
EFI_STATUS ReplaceConsoleInWithNul();
// Puts the saved console input back and frees the adapter; nothing when
// ReplaceConsoleInWithNul did not run.
void RestoreConsoleIn();
