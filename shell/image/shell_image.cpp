// The Shell image: the shell core with the command libraries above.
#include "platform/runtime/entry.h"
#include "shell/core/shell_run.h"
#include "shell/image/command_libraries.h"

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  return RunShell(ImageHandle, SystemTable, SHELL_COMMAND_LIBRARIES);
}
