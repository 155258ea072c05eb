// The expansion every command line goes through before it runs: the leading
// alias, environment variables and script substitutions, removal of undefined
// references, and the "-?" help request.
#pragma once

#include "platform/uefi/base.h"

// The size of the work buffer that one expanded line must fit in.
constexpr UINTN COMMAND_LINE_WORK_BUFFER_SIZE = 16000;

// Replaces *Line (a pool string, owned by the caller) by its expansion. On
// failure the line is freed and *Line is NULL: EFI_OUT_OF_RESOURCES, or
// EFI_BUFFER_TOO_SMALL when the expansion outgrows the work buffer.
EFI_STATUS ExpandCommandLine(CHAR16** Line);

// The single steps, in the order ExpandCommandLine runs them; each works on a
// pool string it may replace (same failure contract).
EFI_STATUS ReplaceLeadingAlias(CHAR16** Line);
EFI_STATUS SubstituteVariables(CHAR16** Line);
void RemoveUndefinedReferences(CHAR16* Line);
EFI_STATUS RewriteHelpRequest(CHAR16** Line);
