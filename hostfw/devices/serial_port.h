// `--serial`: serial ports on the LPC bridge, each a handle with Serial I/O
// and the device path PciRoot(0x0)/Pci(0x1F,0x0)/Acpi(PNP0501,N)/Uart(...),
// whose UART node follows the attributes the port runs with, as a serial
// driver reinstalls it after SetAttributes.
#pragma once

#include <vector>

#include "hostfw/devices/serial_port_options.h"

namespace hostfw {

// One handle per port, in order, numbered from 0. Installed last, so that
// the handles of every other device keep their numbers.
EFI_STATUS InstallSerialPorts(const std::vector<SERIAL_PORT_OPTIONS>& Ports);

}  // namespace hostfw
