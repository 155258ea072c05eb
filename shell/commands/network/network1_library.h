// The network-1 command library: IPv4 configuration and echo requests.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY NETWORK1_COMMAND_LIBRARY;

// The help pages of the folder, packed by the build.
extern const HELP_ARCHIVE NETWORK_HELP_PAGES;
