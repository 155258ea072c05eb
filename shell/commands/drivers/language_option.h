// The "-l" option several driver-1 commands take: the language names and
// messages are asked in.
#pragma once

#include "platform/runtime/pool.h"
#include "shell/lib/arg_parser.h"

// The 8-bit form of "-l"'s value, or of Default without "-l" (nullptr: no
// preference). False, after printing the missing-value message for Command,
// when "-l" came without a value.
bool ReadLanguageOption(const ARG_PACKAGE_PTR& Args, const CHAR16* Command, const CHAR8* Default,
                        POOL_PTR<CHAR8>* Language);
