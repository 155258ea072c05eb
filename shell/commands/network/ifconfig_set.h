// ifconfig -s NAME COMMAND...: the set commands dhcp, static ADDRESS MASK
// GATEWAY and dns ADDRESS..., walked in order on one interface.
#pragma once

#include "platform/runtime/span.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/commands/network/ifconfig_interfaces.h"

// Words are what follows the interface name. A word that is no command, or a
// command that repeats or contradicts one before it, is reported and skipped
// with what belongs to it; "permanent" ends the walk as unsupported. The
// first failure ends it too, with its result.
SHELL_STATUS RunSetCommands(const IFCONFIG_INTERFACE& Interface, SPAN<const CHAR16*> Words);
