// The console line editor behind the shell's standard input: insert and
// overwrite, cursor keys, Home and End, history, file-name completion and
// scroll-back of the console logger.
#pragma once

#include "platform/uefi/base.h"

// Reads one line from the console into Buffer (*BufferSize bytes). The line
// may not grow past the screen minus one row, nor past half the buffer; it is
// terminated in the buffer. *BufferSize becomes the line's length in bytes
// without the terminator. A buffer under 4 bytes: EFI_BUFFER_TOO_SMALL with
// *BufferSize 4. A failing key read: the buffer is cleared, *BufferSize is 0
// and the read's status is returned. A line that is not empty enters the
// command history.
EFI_STATUS EditLine(UINTN* BufferSize, CHAR16* Buffer);
