// `--driver-health STATE[,STATE...]`: a driver with Driver Health that
// manages one controller per state, PciRoot(0x0)/Pci(0x6,N), N from 0:
//   healthy    always healthy
//   repair     needs a repair; Repair reports progress 0/1 and 1/1 and heals it
//   stuck      needs a repair that never helps
//   configure  needs configuring: its form set (of the driver-health class)
//              is registered for the browser; it stays in that state
//   reconnect  needs a reconnect, healthy once stopped and started again
//   reboot     needs a reboot
//   failed     failed, nothing helps
// What the driver is asked to do is logged: "driver health: repair of
// controller N", "driver health: controller N reconnected".
#pragma once

#include <string>
#include <string_view>

#include "platform/uefi/base.h"

namespace hostfw {

EFI_STATUS InstallHealthDriver(std::string_view States, std::string* Error);

}  // namespace hostfw
