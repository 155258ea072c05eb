// The console's standard output and standard error as file handles.
#pragma once

#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/file_handle.h"

// Write sends UCS-2 text (one leading byte-order mark skipped) to the console
// logger, or to the firmware's text output before the logger is installed.
// Under "-noconsoleout" every write is refused with EFI_UNSUPPORTED.
EFI_FILE_PROTOCOL* ConsoleStdOut();
// Write sends the text to the system table's StdErr.
EFI_FILE_PROTOCOL* ConsoleStdErr();

// The console itself, whatever ConOut stands for while a command runs
// redirected: the console logger, or the firmware's text output before it.
EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConsoleTextOutput();

// Prints the first *BufferSize bytes of Buffer on Output: a writer of a file
// may hand over text with no terminator, so the text is cut at the byte count
// (or at an earlier NUL) in a terminated pool copy.
EFI_STATUS WriteCountedText(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Output, const UINTN* BufferSize, const VOID* Buffer);
