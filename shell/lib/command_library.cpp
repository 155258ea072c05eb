#include "shell/lib/command_library.h"

EFI_STATUS ConstructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library) {
  const EFI_STATUS Status =
      AddStringPackages(*Library.PackageListGuid, Library.Strings, Library.StringTableCount, Library.HiiHandle);
  if (EFI_ERROR(Status)) return Status;
  for (UINTN I = 0; I < Library.CommandCount; ++I) {
    const SHELL_COMMAND_DEFINITION& Command = Library.Commands[I];
    RegisterCommand(Command.Name, Command.Handler, Library.ManFileName, Command.MinimumLevel, Library.ProfileName,
                    Command.CanAffectLastError, *Library.HiiHandle, Command.HelpStringId);
  }
  for (UINTN I = 0; I < Library.AliasCount; ++I) {
    RegisterBuiltInAlias(Library.Aliases[I].CommandText, Library.Aliases[I].AliasName);
  }
  return EFI_SUCCESS;
}

void DestructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library) {
  RemoveStringPackages(*Library.HiiHandle);
  *Library.HiiHandle = nullptr;
}
