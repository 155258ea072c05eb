// The environment and current-directory queries of the bound shell, for
// commands. The strings belong to the shell and stay valid until the next
// prompt; nullptr while no shell is bound.
#pragma once

#include "platform/uefi/base.h"

const CHAR16* ShellGetEnvironmentVariable(const CHAR16* Name);
const CHAR16* ShellGetCurrentDir(const CHAR16* FileSystemMapping);
