// The operations of bcfg, one a sub-command family, each carrying out a
// request whose words have been checked. Each prints its own messages.
#pragma once

#include "shell/commands/bcfg/bcfg_request.h"

// dump: every option the order names, a damaged one reported and passed over.
SHELL_STATUS BcfgListOptions(const BCFG_REQUEST& Request);
// add, addp, addh: a new option, then its number in the order.
SHELL_STATUS BcfgCreateOption(BCFG_REQUEST& Request);
// rm and mv: the order list edits.
SHELL_STATUS BcfgDeleteOption(BCFG_REQUEST& Request);
SHELL_STATUS BcfgReorderOption(BCFG_REQUEST& Request);
// -opt: optional data from a file or a quoted text, or a hot key.
SHELL_STATUS BcfgAttachData(const BCFG_REQUEST& Request);
// mod, modf, modp, modh: the description, or the first file path.
SHELL_STATUS BcfgEditOption(const BCFG_REQUEST& Request);
