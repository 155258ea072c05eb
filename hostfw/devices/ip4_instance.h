// An IPv4 instance (UEFI 2.10, 28.3) on a child handle of a simulated
// interface's IPv4 service binding. It takes the interface's own address
// (UseDefaultAddress, or that address given explicitly), sends through the
// subnet route or the gateway, and receives the datagrams addressed to the
// station for its protocol. Multicast groups, routes of its own and IP
// options are not offered (EFI_UNSUPPORTED).
#pragma once

#include "hostfw/devices/ip_instance.h"

namespace hostfw {

std::unique_ptr<IP_INSTANCE> MakeIp4Instance(SIMULATED_NIC& Nic);

}  // namespace hostfw
