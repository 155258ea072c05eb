/*
 * Keeps a plain flag, not a count: the end of any scope clears it.
 */
#include "shell/commands/drivers/reconnect_state.h"

namespace {

constinit bool gReconnecting = false;

}  // namespace

bool ReconnectInProgress() { return gReconnecting; }
RECONNECT_SCOPE::RECONNECT_SCOPE() { gReconnecting = true; }
RECONNECT_SCOPE::~RECONNECT_SCOPE() { gReconnecting = false; }
