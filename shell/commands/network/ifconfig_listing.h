// ifconfig -l: each interface's name, media state, policy, MAC address,
// address, mask, default gateway, routes and DNS servers.
#pragma once

#include "shell/commands/network/ifconfig_interfaces.h"

void PrintInterfaces(const IFCONFIG_INTERFACES& Interfaces);
