/*
 * Gives the image handle a parameters protocol with this shell's arguments and takes it away
 * again. Installing either replaces an instance already there, inheriting its three standard
 * handles, or adds one that uses the console's handles. PreviousParameters in gShellCore records
 * which case applied, and uninstalling reads it to choose the opposite step.
 */
#include "shell/core/shell_parameters.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/core/console_stdin.h"
#include "shell/core/console_stdout.h"
#include "shell/core/core_state.h"

EFI_STATUS InstallShellParameters(CHAR16** Argv, UINTN Argc) {
  POOL_PTR<EFI_SHELL_PARAMETERS_PROTOCOL> Parameters(PoolNew<EFI_SHELL_PARAMETERS_PROTOCOL>());
  if (!Parameters) return EFI_OUT_OF_RESOURCES;
  Parameters->Argv = Argv;
  Parameters->Argc = Argc;
  VOID* Interface = nullptr;
  EFI_STATUS Status = EFI_SUCCESS;
  if (!EFI_ERROR(gBS->HandleProtocol(gImageHandle, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID, &Interface))) {
    auto* Previous = static_cast<EFI_SHELL_PARAMETERS_PROTOCOL*>(Interface);
    Parameters->StdIn = Previous->StdIn;
    Parameters->StdOut = Previous->StdOut;
    Parameters->StdErr = Previous->StdErr;
    Status =
        gBS->ReinstallProtocolInterface(gImageHandle, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID, Previous, Parameters.Get());
    // Parameters still owns the new instance, so this return frees it and leaves gShellCore
    // untouched.
    if (EFI_ERROR(Status)) return Status;
    gShellCore.PreviousParameters = Previous;
    gShellCore.RootInstance = FALSE;
  } else {
    Parameters->StdIn = ConsoleStdIn();
    Parameters->StdOut = ConsoleStdOut();
    Parameters->StdErr = ConsoleStdErr();
    // InstallProtocolInterface takes the handle by address and may write to it, so it gets a local
    // copy rather than gImageHandle itself.
    EFI_HANDLE Handle = gImageHandle;
    Status = gBS->InstallProtocolInterface(&Handle, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                           Parameters.Get());
    if (EFI_ERROR(Status)) return Status;
    gShellCore.PreviousParameters = nullptr;
    gShellCore.RootInstance = TRUE;
  }
  // Ownership moves to gShellCore only after the install succeeded; from then on
  // UninstallShellParameters frees the instance.
  gShellCore.OwnParameters = Parameters.Release();
  return EFI_SUCCESS;
}

void UninstallShellParameters() {
  EFI_SHELL_PARAMETERS_PROTOCOL* Own = gShellCore.OwnParameters;
  if (Own == nullptr) return;
  if (gShellCore.PreviousParameters != nullptr) {
    (void)gBS->ReinstallProtocolInterface(gImageHandle, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID, Own,
                                          gShellCore.PreviousParameters);
  } else {
    (void)gBS->UninstallProtocolInterface(gImageHandle, &EFI_SHELL_PARAMETERS_PROTOCOL::GUID, Own);
  }
  gShellCore.OwnParameters = nullptr;
  gShellCore.PreviousParameters = nullptr;
  FreePool(Own);
}
