// Saving a file so that no failure loses it: the new content is written in
// full beside the old file, which it replaces only then. A file system that
// cannot rename (U-Boot's FAT refuses renames and truncation through
// SetInfo) gets the content written a second time under the file's own
// name; should that fail, the complete copy beside it is kept and named in
// the message.
#pragma once

#include "platform/uefi/protocols/shell.h"
#include "shell/commands/edit/status_bar.h"

// Writes the whole content to File, a new empty file; it may be called a
// second time for another file and must then write the same bytes.
using CONTENT_WRITER = EFI_STATUS (*)(SHELL_FILE_HANDLE File, void* Context);

// Saves the content Write gives under Name. An existing file keeps its
// attributes; a directory (EFI_LOAD_ERROR) and a read-only file
// (EFI_ACCESS_DENIED) are refused; no missing directory is made. A failure has set its
// message on Status and is the result.
EFI_STATUS SaveFileSafely(const CHAR16* Name, CONTENT_WRITER Write, void* Context, STATUS_BAR& Status);
