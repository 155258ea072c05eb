// What the first word of a command line names.
#pragma once

#include "platform/uefi/base.h"

enum COMMAND_WORD_KIND : UINT8 {
  COMMAND_WORD_INTERNAL = 0,
  COMMAND_WORD_SCRIPT = 1,
  COMMAND_WORD_APPLICATION = 2,
  COMMAND_WORD_FILE_SYSTEM_CHANGE = 3,
  COMMAND_WORD_NOT_FOUND = 4,
};

// A registered or dynamic command; else a file found by name with ".NSH" or
// ".EFI" tried (a script when the found path ends in ".NSH", in any case); else
// a word like "fs0:" that changes the current file system.
COMMAND_WORD_KIND ClassifyCommandWord(const CHAR16* Word);

// TRUE for the commands that only make sense inside a script (for, endfor, if,
// else, endif, goto).
BOOLEAN IsScriptOnlyCommand(const CHAR16* Name);
