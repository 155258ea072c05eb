// Reading a script file into the lines the runner walks.
#pragma once

#include "shell/lib/script_file.h"

// Loads the script at Path (an open file: File) with the arguments Argv
// (Argc entries, entry 0 replaced by Path). Empty lines and lines starting
// with "#" are counted but not kept. A failure frees what was built:
// EFI_OUT_OF_RESOURCES, or EFI_LOAD_ERROR for a file holding a NUL
// character, whose line number goes to *NulLine. Such a file is no text (a
// UCS-2 file without its mark reads as ASCII full of NULs), and which of its
// lines would run is anybody's guess.
EFI_STATUS LoadScriptFile(const CHAR16* Path, VOID* File, CHAR16* const* Argv, UINTN Argc, SHELL_SCRIPT_FILE** Script,
                          UINTN* NulLine);
