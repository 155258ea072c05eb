// The walk touch and type share: every file each argument matches, in order,
// until a break or the first failure.
#pragma once

#include "platform/hii/string_package.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/lib/arg_parser.h"

// What a visit answers: SHELL_SUCCESS goes on; a failure is the walk's result
// and no later file is visited (later arguments are still opened, so their
// misses are still reported); SHELL_ABORTED ends the walk at once.
using FILE_VISIT = SHELL_STATUS (*)(const EFI_SHELL_FILE_INFO& File, const void* Context);

// Opens the files of every positional argument of Args for reading and calls
// Visit for each, also for one whose open failed (File.Status tells). An
// argument that cannot be opened prints OpenFailed (command name, argument)
// and ends the walk with SHELL_NOT_FOUND; one that matches nothing prints
// "File not found" and the walk goes on. A break ends it with SHELL_ABORTED.
SHELL_STATUS ForEachMatchingFile(const CHAR16* Command, const ARG_PACKAGE_PTR& Args, const HII_STRING& OpenFailed,
                                 FILE_VISIT Visit, const void* Context);
