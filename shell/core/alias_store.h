// Aliases: UEFI variables under the shell's alias GUID, read from the store
// each time. Alias A for command text C is the variable named A folded to lower
// case ("A" to "Z" only) whose data is C with its terminator.
#pragma once

#include "platform/uefi/base.h"

// A new copy of the command text of alias Name (the caller frees it), or NULL
// when there is none. *Volatile, when asked for, tells whether it lives only
// for this boot. Without a name: every alias name followed by ";", in store order.
CHAR16* GetAlias(const CHAR16* Name, BOOLEAN* Volatile);

// The protocol's setter. AliasName NULL deletes the alias named CommandText.
// Built-in aliases and their commands are refused with EFI_ACCESS_DENIED, and
// so is an existing alias of that name when Replace is FALSE.
EFI_STATUS SetAlias(const CHAR16* CommandText, const CHAR16* AliasName, BOOLEAN Replace, BOOLEAN Volatile);
// The setter without checks, for the built-in aliases at start-up.
EFI_STATUS SetAliasInternal(const CHAR16* CommandText, const CHAR16* AliasName, BOOLEAN Volatile);
