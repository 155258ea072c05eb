// The shell protocol's Execute: a command line run for an application, in a
// nested shell or (with "-nonest") in this one.
#pragma once

#include "platform/uefi/base.h"

// Runs CommandLine with Environment (a NULL-terminated "name=value" block, or
// nullptr) in force only for this call. *StatusCode, when given, receives the
// command's status. A nested shell is started as "Shell.efi -exit " and the
// line; the caller's "path" and the line's "^" escapes survive it.
EFI_STATUS EFIAPI ShellExecute(EFI_HANDLE* ParentImageHandle, CHAR16* CommandLine, CHAR16** Environment,
                               EFI_STATUS* StatusCode);

// The line a nested shell must receive so that, after the image's load
// options lose the "^" before "#" and the nested shell's argument split drops
// one "^" of every pair, it runs CommandLine exactly. A new string, or nullptr.
CHAR16* EscapeForNestedShell(const CHAR16* CommandLine);
