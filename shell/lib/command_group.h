// What the commands of one library share at run time: the handle of the
// library's string package, the messages that end a bad command line, and
// the library's rules for a failed parse.
#pragma once

#include "platform/uefi/base.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/lib/print.h"

struct COMMAND_GROUP {
  // Where the library constructor keeps the handle of the package.
  EFI_HII_HANDLE* HiiHandle;
  // Command name, then the flag that the option table lacks.
  EFI_STRING_ID UnknownFlag;
  // Command name.
  EFI_STRING_ID TooMany;
  EFI_STRING_ID TooFew;
  // The result when the parse fails for another reason than an unknown flag
  // or running out of memory (which is always SHELL_OUT_OF_RESOURCES).
  SHELL_STATUS OtherParseFailure;
  // Whether "-?" ends a command quietly with SHELL_SUCCESS.
  BOOLEAN HelpFlagEnds;
};

// Prints Message of Group's package at Column and Row (both -1: at the
// cursor). Best effort, as every command's message: an output that cannot
// take it leaves nobody to tell.
template <typename... ARGS>
void PrintGroupMessageAt(const COMMAND_GROUP& Group, INTN Column, INTN Row, EFI_STRING_ID Message, ARGS... Arguments) {
  (void)PrintMessageAt(Column, Row, nullptr, *Group.HiiHandle, static_cast<UINTN>(Message), Arguments...);
}

template <typename... ARGS>
void PrintGroupMessage(const COMMAND_GROUP& Group, EFI_STRING_ID Message, ARGS... Arguments) {
  PrintGroupMessageAt(Group, -1, -1, Message, Arguments...);
}
