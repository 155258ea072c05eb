// The level-1 command library's messages, by string number.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/print.h"

// Numbers the messages of the flow commands and prints them. A handler passes one of these numbers
// with its arguments to PrintFlowMessage, which looks the text up through gFlowHiiHandle, so the
// handle must be set before the first message. The numbers join a caller to its text, so a changed
// number has to match in both places.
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
};

// %H and %B switch the text colour and %N restores the normal one; these marks take no argument.
// "%H%s%N: Too many arguments" therefore needs just the command name. PrintFlowMessage passes its
// arguments on without comparing them with the text, so a caller must match their number and
// types.
inline constexpr HII_STRING FLOW_STRINGS[] = {
    {STR_FLOW_OUTSIDE_SCRIPT, u"The command '%H%s%N' is incorrect outside of a script\r\n"},
    {STR_FLOW_UNKNOWN_FLAG, u"%H%s%N: Unknown flag - '%H%s%N'\r\n"},
    {STR_FLOW_BAD_ARGUMENT_LINE, u"The argument '%B%s%N' is incorrect. Line: %d\r\n"},
    {STR_FLOW_BAD_INDEX_VARIABLE, u"The script's Indexvar '%B%s%N' is incorrect\r\n"},
    {STR_FLOW_TOO_FEW, u"%H%s%N: Too few arguments\r\n"},
    {STR_FLOW_TOO_MANY, u"%H%s%N: Too many arguments\r\n"},
    {STR_FLOW_INVALID_ARGUMENT, u"%H%s%N: Invalid argument - '%H%s%N'\r\n"},
    {STR_FLOW_THEN_FOLLOWED, u"%H%s%N: Then cannot be followed by anything\r\n"},
    {STR_FLOW_SYNTAX_AFTER_ARGUMENT, u"%H%s%N: Syntax after '%H%s%N' is incorrect\r\n"},
    {STR_FLOW_SYNTAX_ANALYZING, u"Syntax after analyzing %s\r\n"},
    {STR_FLOW_NO_MATCHING, u"No matching '%H%s%N' for '%H%s%N' statement found. Line: %d\r\n"},
    {STR_FLOW_NO_OPERATOR, u"Binary operator not found first in '%H%s%N'\r\n"},
    {STR_FLOW_SYNTAX_AFTER, u"Syntax after %s\r\n"},
    {STR_FLOW_STALL_FAILED, u"%H%s%N: BootService Stall() failed\r\n"},
};
// The package handle, set while the library is constructed.
extern EFI_HII_HANDLE gFlowHiiHandle;

// Prints a message of the package at the cursor; a missing string prints nothing.
template <typename... ARGS>
void PrintFlowMessage(FLOW_STRING Message, ARGS... Arguments) {
  (void)PrintMessageAt(-1, -1, nullptr, gFlowHiiHandle, static_cast<UINTN>(Message), Arguments...);
}
