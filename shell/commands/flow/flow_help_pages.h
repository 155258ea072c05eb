// The help pages of the flow-control commands, in man form.
#pragma once

#include "platform/uefi/base.h"

extern const CHAR16 HELP_PAGE_EXIT[];
extern const CHAR16 HELP_PAGE_FOR[];
extern const CHAR16 HELP_PAGE_ENDFOR[];
extern const CHAR16 HELP_PAGE_GOTO[];
extern const CHAR16 HELP_PAGE_ENDIF[];
extern const CHAR16 HELP_PAGE_IF[];
extern const CHAR16 HELP_PAGE_SHIFT[];
extern const CHAR16 HELP_PAGE_ELSE[];
extern const CHAR16 HELP_PAGE_STALL[];
