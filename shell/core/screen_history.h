// The console logger's record of what is on the screen and what scrolled off
// it, and the redraw from that record for scroll-back.
#pragma once

#include "shell/core/console_logger.h"

// Fresh buffers for the console's current mode, filled with blanks in the
// current attribute; the recorded mode becomes a copy of the console's.
// EFI_OUT_OF_RESOURCES leaves the logger with no buffers.
EFI_STATUS ResetBuffers(CONSOLE_LOGGER* Logger);
void FreeHistoryBuffers(CONSOLE_LOGGER* Logger);
// Records text that the console has already shown.
void AppendToHistory(CONSOLE_LOGGER* Logger, const CHAR16* String);
// Blanks the history from the visible screen to its end in the current
// attribute and puts the recorded cursor at the top of the visible screen.
void ClearHistoryScreen(CONSOLE_LOGGER* Logger);
// Paints the screen from the history lines starting at CurrentStartRow.
void RedrawFromHistory(CONSOLE_LOGGER* Logger);
// Page Up (Up TRUE) or Page Down: half a screen back or forth, between the
// oldest kept line and the live screen.
void ScrollHistory(CONSOLE_LOGGER* Logger, BOOLEAN Up);
BOOLEAN IsHistoryScrolledBack(const CONSOLE_LOGGER* Logger);
// Back to the live screen after scrolling (nothing when not scrolled back).
void RestoreLiveScreen(CONSOLE_LOGGER* Logger);
