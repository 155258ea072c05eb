// An IPv6 instance (UEFI 2.10, 29.2) on a child handle of a simulated
// interface's IPv6 service binding. Its station address is one of the
// interface's (the global one when none is given); every destination is
// reached, those outside the link through the link's router. It fills in the
// ICMPv6 checksum of what it sends. Groups, routes, neighbours and extension
// headers are not offered (EFI_UNSUPPORTED).
#pragma once

#include "hostfw/devices/ip_instance.h"

namespace hostfw {

std::unique_ptr<IP_INSTANCE> MakeIp6Instance(SIMULATED_NIC& Nic);

}  // namespace hostfw
