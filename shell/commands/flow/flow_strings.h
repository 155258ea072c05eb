// The level-1 command library's messages and help pages, by string number.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/print.h"

enum FLOW_STRING : EFI_STRING_ID {
  STR_FLOW_OUTSIDE_SCRIPT = 2,
  STR_FLOW_UNKNOWN_FLAG = 3,
  STR_FLOW_BAD_ARGUMENT_LINE = 4,
  STR_FLOW_BAD_INDEX_VARIABLE = 5,
  STR_FLOW_TOO_FEW = 6,
  STR_FLOW_TOO_MANY = 7,
  STR_FLOW_INVALID_ARGUMENT = 8,
  STR_FLOW_THEN_FOLLOWED = 9,
  STR_FLOW_SYNTAX_AFTER_ARGUMENT = 10,
  STR_FLOW_SYNTAX_ANALYZING = 11,
  STR_FLOW_NO_MATCHING = 12,
  STR_FLOW_NO_OPERATOR = 13,
  STR_FLOW_SYNTAX_AFTER = 14,
  STR_FLOW_STALL_FAILED = 15,
  STR_FLOW_HELP_EXIT = 16,
  STR_FLOW_HELP_FOR = 17,
  STR_FLOW_HELP_ENDFOR = 18,
  STR_FLOW_HELP_GOTO = 19,
  STR_FLOW_HELP_ENDIF = 20,
  STR_FLOW_HELP_IF = 21,
  STR_FLOW_HELP_SHIFT = 22,
  STR_FLOW_HELP_ELSE = 23,
  STR_FLOW_HELP_STALL = 24,
};

extern const HII_STRING_TABLE FLOW_STRING_TABLE;
// The package handle, set while the library is constructed.
extern EFI_HII_HANDLE gFlowHiiHandle;

// Prints a message of the package at the cursor; a missing string prints nothing.
template <typename... ARGS>
void PrintFlowMessage(FLOW_STRING Message, ARGS... Arguments) {
  (void)PrintMessageAt(-1, -1, nullptr, gFlowHiiHandle, static_cast<UINTN>(Message), Arguments...);
}
