// A file whose content is a shell environment variable: reading gives the
// byte-order mark and the value, writing appends to the value. Redirection to
// and from variables (">v", "<v") and the ">v" names of the file services use it.
#pragma once

#include "shell/core/file_handle.h"

// nullptr for a NULL or empty name, when the variable's attributes cannot be
// read, or when out of memory. A variable that exists keeps its volatility;
// a new one becomes volatile. Writes follow the rule of the protocol's
// SetEnv: the variables the shell itself keeps (lasterror, cwd, ...) refuse
// them with EFI_INVALID_PARAMETER. Close drops one carriage return and line
// feed that ends the value, then frees the handle; Delete deletes the
// variable first.
EFI_FILE_PROTOCOL* CreateEnvFile(const CHAR16* Name);
