// The network-1 command library: IPv4 configuration and echo requests.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY NETWORK1_COMMAND_LIBRARY;
