// Moving the entries of one file list for mv: renaming within a volume,
// copying and deleting between volumes.
#pragma once

#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/commands/files/copy_engine.h"

// Moves every entry of List (opened for reading and writing) to the
// destination argument: into it when it is a directory, else onto it (only a
// list of one entry may go onto an existing file). Entries that cannot move are
// reported and skipped; the result is the status of the last one that failed.
// Session carries the stored overwrite answer and the break flag.
SHELL_STATUS MoveFileList(EFI_SHELL_FILE_INFO* List, const CHAR16* DestinationArgument, COPY_SESSION* Session);
