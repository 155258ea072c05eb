// This shell's instance of the Shell protocol: every member in the order of
// the UEFI Shell Specification 2.2, installed on the image handle or in place
// of the instances of other shells, and removed again at exit.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/protocols/shell.h"

// One Shell protocol of another shell instance that this one replaced.
struct REPLACED_PROTOCOL_ENTRY {
  LIST_ENTRY Link;
  EFI_SHELL_PROTOCOL* Interface;
  EFI_HANDLE Handle;
};

// Builds gShellCore.OwnShellProtocol with gShellCore.ExecutionBreak (created
// here when start-up has not made it yet) and installs it: every handle that
// already carries a Shell protocol gets ours in its place (recorded in
// ReplacedShellProtocols), else it goes on the image handle. On failure what
// was done is undone by UninstallShellProtocol, which start-up's clean-up runs.
EFI_STATUS InstallShellProtocol();
// Deletes "cwd" when this is the root shell, puts every replaced protocol back
// (or uninstalls ours), closes ExecutionBreak and frees our instance.
void UninstallShellProtocol();
