// The common start of a built-in command: parse its options and deal with the
// outcomes that end the command before it does anything.
#pragma once

#include "platform/uefi/protocols/shell_status.h"
#include "shell/lib/arg_parser.h"

// TRUE when the command goes on with *Package (which it then frees; it may be
// nullptr for a bare command). FALSE when it ends now with *Result: an unknown
// flag (reported with the library's message UnknownFlagId, taking the command
// name and the flag; SHELL_INVALID_PARAMETER), running out of memory
// (SHELL_OUT_OF_RESOURCES), any other parse failure or "-?" (SHELL_SUCCESS,
// silently). With NumbersNeverOptions, "-60" and "+5" are arguments.
BOOLEAN StartCommand(const CHAR16* CommandName, const ARG_SPEC* Table, EFI_HII_HANDLE HiiHandle,
                     EFI_STRING_ID UnknownFlagId, ARG_PACKAGE** Package, SHELL_STATUS* Result,
                     BOOLEAN NumbersNeverOptions);
