// Pipes: the left side of a "|" runs to completion into a memory file, which
// then becomes the standard input of the right side.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/protocols/shell.h"

// One running pipe on gShellCore.PipeStack, newest first.
struct PIPE_STAGE {
  LIST_ENTRY Link;
  SHELL_FILE_HANDLE PipeOutput;  // what the running side writes to, or nullptr
  SHELL_FILE_HANDLE PipeInput;   // what the running side reads from, or nullptr
};

// The newest stage, or nullptr when no pipe runs.
PIPE_STAGE* ActivePipeStage();

// Runs an expanded line that holds a pipe. Every stage's first word must name
// something before anything runs; else message 8 names it, "lasterror"
// becomes SHELL_NOT_FOUND and the result is EFI_NOT_FOUND. A malformed pipe
// (an empty side, "|a" with nothing after it) prints message 13 and gives
// EFI_INVALID_PARAMETER. "|a" makes the buffer between two stages ASCII.
// The result is the status of the last command run.
EFI_STATUS RunPipe(const CHAR16* Line, UINT64* CommandStatus);
