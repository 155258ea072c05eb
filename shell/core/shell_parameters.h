// The shell's own Shell Parameters protocol on its image handle: its
// arguments, and the standard handles that every command inherits.
#pragma once

#include "platform/uefi/base.h"

// Installs gShellCore.OwnParameters with Argv and Argc (which stay the
// caller's: they are referenced, not copied, and must outlive the protocol).
// A parameters protocol already on the image handle (this shell was started
// by another one) is replaced in place and its StdIn, StdOut and StdErr are
// taken over; it is kept in PreviousParameters. Otherwise this is the root
// shell and the handles are the console's.
EFI_STATUS InstallShellParameters(CHAR16** Argv, UINTN Argc);
// Puts back the previous parameters protocol (or uninstalls ours) and frees
// our instance. Harmless when nothing was installed.
void UninstallShellParameters();
