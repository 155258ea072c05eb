// The status-code service of a run with `--log`: every progress and error code
// an image reports becomes a log line, "status code progress 0x03050007" or
// "status code error 0x03051002".
#pragma once

#include "platform/uefi/base.h"

namespace hostfw {

EFI_STATUS InstallStatusCodeLog();

}  // namespace hostfw
