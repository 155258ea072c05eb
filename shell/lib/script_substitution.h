// The replacements a running script applies to each of its lines beside the
// positional parameters: the loop variables of `for`.
#pragma once

#include "shell/lib/script_file.h"

// The entry whose pattern equals Pattern (case-sensitively), or nullptr.
SCRIPT_SUBSTITUTION* FindScriptSubstitution(SHELL_SCRIPT_FILE* Script, const CHAR16* Pattern);
// Updates the entry of Pattern or appends one; on EFI_OUT_OF_RESOURCES the
// old value stays.
EFI_STATUS SetScriptSubstitution(SHELL_SCRIPT_FILE* Script, const CHAR16* Pattern, const CHAR16* Replacement);
void RemoveScriptSubstitution(SHELL_SCRIPT_FILE* Script, const CHAR16* Pattern);
void FreeScriptSubstitutions(SHELL_SCRIPT_FILE* Script);
