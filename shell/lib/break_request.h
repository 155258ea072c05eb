// Whether the user asked the running command to stop (Ctrl-C).
#pragma once

#include "platform/uefi/base.h"

// TRUE once per Ctrl-C: the check returns the shell's ExecutionBreak event to
// the waiting state, so of several polls after one key press only the first
// sees it. FALSE while no shell protocol is bound.
BOOLEAN IsBreakRequested();
