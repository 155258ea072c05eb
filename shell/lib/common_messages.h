// Messages that every command library prints in the same wording: the
// argument-parser reports and the first line of standard-format output. Each
// library's string package carries these texts under its own ids; the texts
// here are the reference wording and serve where no package is at hand.
#pragma once

#include "platform/uefi/base.h"

struct COMMON_MESSAGE {
  EFI_STRING_ID Id;
  const CHAR16* Text;
};

// Command name, then the problem parameter of ParseArguments.
inline constexpr COMMON_MESSAGE MSG_UNKNOWN_FLAG = {1, u"%H%s%N: Unknown flag - '%H%s%N'\r\n"};
// Command name.
inline constexpr COMMON_MESSAGE MSG_TOO_MANY_ARGUMENTS = {2, u"%H%s%N: Too many arguments.\r\n"};
inline constexpr COMMON_MESSAGE MSG_TOO_FEW_ARGUMENTS = {3, u"%H%s%N: Too few arguments.\r\n"};
// Command name, then the option that lacks its value.
inline constexpr COMMON_MESSAGE MSG_MISSING_VALUE = {4, u"%H%s%N: Missing argument for flag - '%H%s%N'\r\n"};
// Command name: the header line of "-sfo" output, before the records.
inline constexpr COMMON_MESSAGE MSG_SFO_HEADER = {5, u"ShellCommand,\"%s\"\r\n"};
