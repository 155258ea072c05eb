// Running a registered or dynamic command with the line as its arguments.
#pragma once

#include "platform/uefi/protocols/shell_parameters.h"

// Splits Line (quotes stripped) into the parameters' Argv/Argc for the
// command's run and restores them afterwards. The result follows the
// executor's rules: EFI_ABORTED stops a script, EFI_SUCCESS lets it go on; an
// exit request passes the raw SHELL_STATUS through. A line with an unterminated
// quote runs nothing and fails with EFI_INVALID_PARAMETER.
EFI_STATUS RunInternalCommand(CHAR16* Line, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, UINT64* CommandStatus);
