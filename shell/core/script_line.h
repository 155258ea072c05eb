// Turning a stored script line into the command line that runs.
#pragma once

#include "shell/lib/script_file.h"

// A stored line runs when its command (the text before its comment) holds at
// most this many characters.
constexpr UINTN SCRIPT_LINE_MAX_CHARACTERS = 7999;

// *Line receives a new pool string (the caller frees it): the text cut at its
// first "#" that no "^" escapes ("^:" loses its "^"), then "%0" to "%9"
// replaced by the script's arguments in one pass over that text, so that an
// argument holding "%2" arrives as typed. A parameter beyond the arguments
// becomes "" (an empty argument). EFI_BUFFER_TOO_SMALL for a command longer
// than the limit: running the part that fits could drop what ends the line
// (a redirection, a closing quote); EFI_OUT_OF_RESOURCES.
EFI_STATUS PrepareScriptLine(const CHAR16* Text, const SHELL_SCRIPT_FILE* Script, CHAR16** Line);
