// `--platform-config TOKEN=VALUE,...`: the platform's configuration database
// by token number, as a boot manager reads it (token 2 = 1: test keys; 1:
// boot discovery policy; 3: boot time-out). Tokens not given read as 0.
#pragma once

#include <string>
#include <string_view>

#include "platform/uefi/base.h"

namespace hostfw {

EFI_STATUS InstallPlatformConfiguration(std::string_view Spec, std::string* Error);

}  // namespace hostfw
