// The table of built-in commands, the built-in aliases and the profile list.
// Filled once by the command libraries' constructors, read for the life of the
// shell, freed by the destructors.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/protocols/shell_dynamic_command.h"
#include "platform/uefi/protocols/shell_status.h"
#include "platform/uefi/system_table.h"

using SHELL_COMMAND_HANDLER = SHELL_STATUS (*)(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
using SHELL_GET_MAN_FILE_NAME = const CHAR16* (*)();

struct SHELL_COMMAND_LIBRARY;

struct SHELL_COMMAND_ENTRY {
  LIST_ENTRY Link;
  CHAR16* CommandName;  // owned copy
  SHELL_GET_MAN_FILE_NAME HelpFileName;
  SHELL_COMMAND_HANDLER Handler;
  BOOLEAN CanAffectLastError;
  EFI_HII_HANDLE HiiHandle;
  EFI_STRING_ID HelpStringId;
  // The library that defined the command, whose help pages are a package of
  // their own added on the first request (GetCommandHelpPage); nullptr for a
  // command registered on its own, whose page is in HiiHandle's package.
  const SHELL_COMMAND_LIBRARY* Library;
  // SHELL_COMMAND_DEFINITION::FullScreen.
  BOOLEAN FullScreen;
};

struct SHELL_ALIAS_REGISTRATION {
  LIST_ENTRY Link;
  CHAR16* CommandText;  // owned copy; may hold blanks ("cd ..")
  CHAR16* AliasName;    // owned copy
};

// The first registration of a name wins: a later one changes nothing and
// succeeds with *Entry nullptr. MinimumLevel is accepted and not kept: the
// shell is level 3. EFI_OUT_OF_RESOURCES leaves the registry as it was; the
// caller must not go on without the command (a script whose `for` is missing
// loops for ever at its `endfor`). *Entry, when asked for, receives the new
// entry.
EFI_STATUS RegisterCommand(const CHAR16* Name, SHELL_COMMAND_HANDLER Handler, SHELL_GET_MAN_FILE_NAME HelpFileName,
                           UINT32 MinimumLevel, const CHAR16* ProfileName, BOOLEAN CanAffectLastError,
                           EFI_HII_HANDLE HiiHandle, EFI_STRING_ID HelpStringId, SHELL_COMMAND_ENTRY** Entry = nullptr);
// EFI_OUT_OF_RESOURCES leaves the alias list as it was.
EFI_STATUS RegisterBuiltInAlias(const CHAR16* CommandText, const CHAR16* AliasName);

BOOLEAN IsCommandRegistered(const CHAR16* Name);
SHELL_COMMAND_ENTRY* FindCommand(const CHAR16* Name);
EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* FindDynamicCommand(const CHAR16* Name);
BOOLEAN IsOnBuiltInAliasList(const CHAR16* Name);

// Sorted case-insensitively by command name (aliases: by alias name).
const LIST_ENTRY* GetCommandList();
const LIST_ENTRY* GetBuiltInAliasList();
// ";" followed by each distinct profile name and ";", or nullptr when none.
const CHAR16* GetProfileString();

void InitializeCommandRegistry();
void FreeCommandRegistry();
