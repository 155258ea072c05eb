// A wrapper over a command's redirected output (a file, a variable, a pipe's
// buffer) that remembers the first write that failed. Output that cannot be
// written must not pass for a command that worked: the executor asks the
// wrapper afterwards and fails the line.
#pragma once

#include "shell/core/file_handle.h"

struct WATCHED_OUTPUT {
  EFI_FILE_PROTOCOL File;
  EFI_FILE_PROTOCOL* Wrapped;  // owned: closed with the wrapper
  // The first failed write (or a write cut short: EFI_VOLUME_FULL), else
  // EFI_SUCCESS.
  EFI_STATUS Failure;
};

// Every member goes to the wrapped handle, but once a write has failed no
// later write reaches it: the file keeps what was written before, not a later
// piece that happened to fit (such as the command's own message about the
// failure), and each later write fails the same way. The first failure also
// signals the shell's break event, so that a command which polls for a
// user break stops instead of working on for output that is lost. nullptr
// when out of memory (Wrapped stays open and the caller's).
EFI_FILE_PROTOCOL* CreateWatchedOutput(EFI_FILE_PROTOCOL* Wrapped);

// The failure Handle's wrapper saw, or EFI_SUCCESS (also for any handle that
// is no watched output).
EFI_STATUS WatchedOutputFailure(SHELL_FILE_HANDLE Handle);
