// The one way the viewer's table output reaches the user: plain text (no
// colour mark-up), formatted into a buffer of 320 characters per call, written
// to the command's standard output. Highlighting changes only the console's
// foreground colour, and only with -h.
#pragma once

#include "platform/uefi/base.h"

constexpr UINTN VIEW_PRINT_CHARACTERS = 320;

// The viewer's own messages are ASCII formats, half the room of UCS-2 ones;
// the UCS-2 forms serve formats made at run time.
void ViewPrint(const CHAR8* Format, ...);
void ViewPrint(const CHAR16* Format, ...);
// As ViewPrint, in Foreground over the current background when highlighting;
// the attribute in force before is restored afterwards.
void ViewPrintHighlighted(UINTN Foreground, const CHAR8* Format, ...);
void ViewPrintHighlighted(UINTN Foreground, const CHAR16* Format, ...);
