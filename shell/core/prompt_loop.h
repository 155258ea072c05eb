// The interactive loop: print the prompt, read a line, run it, until an exit
// is requested.
#pragma once

#include "platform/uefi/base.h"

void RunPromptLoop();
