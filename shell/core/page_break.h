// Page-break output: after each screenful the user is asked whether to go on.
#pragma once

#include "shell/core/console_logger.h"

// Prints String on the firmware console line by line, recording each line,
// and counts the lines (a line that wraps at the last column counts as one
// ended there). After RowsPerScreen - 1 lines it asks to continue or quit;
// Quit (or a failed prompt) stops all output until the next command line,
// signals the user break and returns EFI_DEVICE_ERROR.
EFI_STATUS PrintWithPageBreaks(CONSOLE_LOGGER* Logger, const CHAR16* String);
