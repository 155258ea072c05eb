// Reading a script file into the lines the runner walks.
#pragma once

#include "shell/lib/script_file.h"

// Loads the script at Path (an open file: File) with the arguments Argv
// (Argc entries, entry 0 replaced by Path). Empty lines and lines starting
// with "#" are counted but not kept. EFI_OUT_OF_RESOURCES frees what was built.
EFI_STATUS LoadScriptFile(const CHAR16* Path, VOID* File, CHAR16* const* Argv, UINTN Argc, SHELL_SCRIPT_FILE** Script);
