// The harness's report: lines written to \result.txt on the first volume
// (UCS-2 with a byte-order mark), so that what ShowForm handed back can be
// compared apart from the screen.
#pragma once

#include "platform/uefi/base.h"

EFI_STATUS OpenResultLog();
// Formats with the shell library's formatter and appends the line and LF.
void LogLine(const CHAR16* Format, ...);
void CloseResultLog();
