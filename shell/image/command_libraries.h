// The command libraries of the Shell image, in their registration order:
// level 2, level 1, level 3, driver1, acpiview, debug1 (which asks for bcfg),
// install1 (which asks for bcfg again), network1. The first registration of
// a name wins, so the order decides which library a shared command and its
// profile belong to. A new library is its header and one line of the list.
#pragma once

#include "shell/commands/acpiview/acpiview_library.h"
#include "shell/commands/bcfg/bcfg_library.h"
#include "shell/commands/debug/debug1_library.h"
#include "shell/commands/drivers/driver1_library.h"
#include "shell/commands/files/level2_library.h"
#include "shell/commands/flow/level1_library.h"
#include "shell/commands/network/network1_library.h"
#include "shell/commands/util/level3_library.h"

inline constexpr const SHELL_COMMAND_LIBRARY* SHELL_COMMAND_LIBRARIES[] = {
    &LEVEL2_COMMAND_LIBRARY,
    &LEVEL1_COMMAND_LIBRARY,
    &LEVEL3_COMMAND_LIBRARY,
    &DRIVER1_COMMAND_LIBRARY,
    &ACPIVIEW_COMMAND_LIBRARY,
    &DEBUG1_COMMAND_LIBRARY,
    &INSTALL1_COMMAND_LIBRARY,
    &NETWORK1_COMMAND_LIBRARY,
};
