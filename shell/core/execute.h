// Running one command line: the prompt, scripts, the shell protocol's Execute
// and every pipe stage come here.
#pragma once

#include "platform/uefi/base.h"

// Cuts the comment, expands the line and runs what its first word names.
// *CommandStatus, when asked for, receives EFI_SUCCESS for a command that
// succeeded, else its SHELL_STATUS with the top bit set; for an application
// its 32-bit exit status. A command that names nothing is reported (and
// recorded in "lasterror") but the line itself succeeds.
EFI_STATUS RunCommandLine(const CHAR16* CommandLine, UINT64* CommandStatus);

// Runs a line that has already been expanded (a pipe stage): a "^%" that the
// expansion turned into "%" must not be expanded again.
EFI_STATUS RunExpandedCommandLine(const CHAR16* Line, UINT64* CommandStatus);

// A line that ends with an error: message 10 with the status, or message 11
// with the script's current line number while a script runs. Returns Status.
EFI_STATUS ReportLineStatus(EFI_STATUS Status);

// A command whose result cannot stand fails the line whatever it returned:
// its output could not be written (Lost, a failing status: the console,
// file, variable or pipe does not hold what it printed) or memory ran short
// while it ran. With Redirected, message 14 goes to the console (the output
// is the console again by now); Lost goes to "lasterror" and to
// *CommandStatus; returns Lost for the caller to report as the line's status.
EFI_STATUS FailCommandResult(EFI_STATUS Lost, BOOLEAN Redirected, UINT64* CommandStatus);
