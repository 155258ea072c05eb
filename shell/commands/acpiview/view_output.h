// The one way the viewer's table output reaches the user: plain text (no
// colour mark-up), formatted into a buffer of 320 characters per call, written
// to the command's standard output. Highlighting changes only the console's
// foreground colour, and only with -h.
#pragma once

#include "platform/uefi/base.h"

constexpr UINTN VIEW_PRINT_CHARACTERS = 320;

void ViewPrint(const CHAR16* Format, ...);
// As ViewPrint, in Foreground over the current background when highlighting;
// the attribute in force before is restored afterwards.
void ViewPrintHighlighted(UINTN Foreground, const CHAR16* Format, ...);
