// A command library as one constant record: its message package, its
// commands and its built-in aliases. The library constructor adds the package
// and, only when that worked, registers the rest.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/command_registry.h"

struct SHELL_COMMAND_DEFINITION {
  const CHAR16* Name;
  SHELL_COMMAND_HANDLER Handler;
  UINT32 MinimumLevel;
  BOOLEAN CanAffectLastError;
  EFI_STRING_ID HelpStringId;
};

struct SHELL_ALIAS_DEFINITION {
  const CHAR16* CommandText;
  const CHAR16* AliasName;
};

struct SHELL_COMMAND_LIBRARY {
  const EFI_GUID* PackageListGuid;
  const HII_STRING_TABLE* Strings;
  UINTN StringTableCount;
  SHELL_GET_MAN_FILE_NAME ManFileName;
  const CHAR16* ProfileName;  // u"" for none
  const SHELL_COMMAND_DEFINITION* Commands;
  UINTN CommandCount;
  const SHELL_ALIAS_DEFINITION* Aliases;
  UINTN AliasCount;
  // Where the library keeps the handle of its package for its own messages.
  EFI_HII_HANDLE* HiiHandle;
};

EFI_STATUS ConstructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library);
// Removes the library's package (the registry itself is freed as a whole).
void DestructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library);
