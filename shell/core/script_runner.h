// Running a script file: load it, push it, run its lines one after another
// through RunCommandLine, pop it.
#pragma once

#include "platform/uefi/base.h"

struct EFI_SHELL_PARAMETERS_PROTOCOL;

// Runs the script at Path; CommandLine is the whole line that named it, split
// with its quotes kept into the script's arguments. EFI_INVALID_PARAMETER when
// Path is no existing file, EFI_OUT_OF_RESOURCES, else EFI_SUCCESS: a failing
// line has been reported by the executor and stops the script.
EFI_STATUS ExecuteScript(const CHAR16* Path, const CHAR16* CommandLine, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters);

// Connects the engine to the executor; start-up calls it once, before the
// first command line.
void LinkScriptEngine();
