// The interactive loop: print the prompt, read a line, run it, until an exit
// is requested.
#pragma once

#include "platform/uefi/base.h"

void RunPromptLoop();

// The prompt alone, where the cursor stands: "Shell> ", or the current
// directory's ("FS0:\> "). An echoed script line shows it too, so that it
// reads as if typed.
void PrintPromptText();
