// The common start of every level-3 command: parse its options and deal with
// the outcomes that end the command before it does anything.
#pragma once

#include "platform/uefi/protocols/shell_status.h"
#include "shell/lib/arg_parser.h"

// TRUE when the command goes on with *Package (which it then frees; it may be
// nullptr for a bare command). FALSE when it ends now with *Result: an unknown
// flag (reported, SHELL_INVALID_PARAMETER), any other parse failure or "-?"
// (SHELL_SUCCESS, silently).
// With NumbersNeverOptions, "-5" is an argument (echo's text).
BOOLEAN StartLevel3Command(const CHAR16* CommandName, const ARG_SPEC* Table, ARG_PACKAGE** Package,
                           SHELL_STATUS* Result, BOOLEAN NumbersNeverOptions = FALSE);
