// Key#### options: a hot key that starts a boot option, read from the text
// after -opt's option index.
#pragma once

#include "platform/uefi/protocols/shell_status.h"
#include "shell/commands/bcfg/opt_text.h"

// Text holds KeyData, then a scan code and a character for each of the keys
// KeyData counts. The key option names BootNumber with the CRC-32 of its
// Boot#### variable (0 when that cannot be read) and goes to the lowest free
// Key#### name. A malformed text writes nothing.
SHELL_STATUS WriteHotKey(OPT_TEXT& Text, UINT16 BootNumber);
