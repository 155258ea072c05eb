// Turning a stored script line into the command line that runs.
#pragma once

#include "shell/lib/script_file.h"

// At most this many characters of a stored line are used; the rest is cut.
constexpr UINTN SCRIPT_LINE_MAX_CHARACTERS = 7999;

// A new pool string (the caller frees it), or nullptr when out of memory: the
// text cut at its first "#" that no "^" escapes ("^:" loses its "^"), then
// "%0" to "%9" replaced by the script's arguments in one pass over that text,
// so that an argument holding "%2" arrives as typed. A parameter beyond the
// arguments becomes "" (an empty argument).
CHAR16* PrepareScriptLine(const CHAR16* Text, const SHELL_SCRIPT_FILE* Script);
