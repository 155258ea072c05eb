/*
 * Holds one flag for the whole image behind plain accessors.
 */
#include "shell/lib/echo_state.h"

namespace {
constinit BOOLEAN gEchoState = TRUE;
}  // namespace

BOOLEAN GetEchoState() { return gEchoState; }
void SetEchoState(BOOLEAN On) { gEchoState = On; }
