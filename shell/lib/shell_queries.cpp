/*
 * Forwards each query to the bound shell protocol, testing the pointer on every call, so queries
 * made before binding give nullptr.
 */
#include "shell/lib/shell_queries.h"

#include "platform/uefi/protocols/shell.h"
#include "shell/lib/library_state.h"

const CHAR16* ShellGetEnvironmentVariable(const CHAR16* Name) {
  return gEfiShellProtocol == nullptr ? nullptr : gEfiShellProtocol->GetEnv(Name);
}

const CHAR16* ShellGetCurrentDir(const CHAR16* FileSystemMapping) {
  return gEfiShellProtocol == nullptr ? nullptr : gEfiShellProtocol->GetCurDir(FileSystemMapping);
}
