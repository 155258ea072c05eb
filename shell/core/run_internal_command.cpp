#include "shell/core/run_internal_command.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/uefi/protocols/shell_dynamic_command.h"
#include "shell/core/classify_command_word.h"
#include "shell/core/command_line_split.h"
#include "shell/core/core_state.h"
#include "shell/core/last_error.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/script_control.h"

namespace {

UINT64 ToCommandStatus(SHELL_STATUS Result) { return Result == SHELL_SUCCESS ? EFI_SUCCESS : EncodeError(Result); }

}  // namespace

EFI_STATUS RunInternalCommand(CHAR16* Line, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, UINT64* CommandStatus) {
  CHAR16** Argv = nullptr;
  UINTN Argc = 0;
  TRY_STATUS(SplitCommandLine(Line, TRUE, &Argv, &Argc));
  if (Argc == 0) {
    FreeArguments(Argv, Argc);
    return EFI_SUCCESS;
  }
  CHAR16** const SavedArgv = Parameters->Argv;
  const UINTN SavedArgc = Parameters->Argc;
  Parameters->Argv = Argv;
  Parameters->Argc = Argc;

  const BOOLEAN ScriptOnly = IsScriptOnlyCommand(Argv[0]);
  EFI_STATUS Status = EFI_SUCCESS;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (SHELL_COMMAND_ENTRY* Command = FindCommand(Argv[0])) {
    // A halt pending from before would freeze the command's first screen.
    const BOOLEAN WasSuspended = gShellCore.HaltSuspended;
    if (Command->FullScreen) {
      gShellCore.HaltSuspended = TRUE;
      gShellCore.OutputHalted = FALSE;
    }
    Result = Command->Handler(nullptr, gST);
    gShellCore.HaltSuspended = WasSuspended;
    if (Command->CanAffectLastError) (void)RecordLastError(Result);
  } else if (EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* Dynamic = FindDynamicCommand(Argv[0])) {
    Result = Dynamic->Handler(Dynamic, gST, Parameters, gEfiShellProtocol);
  } else {
    Status = EFI_NOT_FOUND;
  }

  if (!EFI_ERROR(Status)) {
    if (CommandStatus != nullptr) *CommandStatus = ToCommandStatus(Result);
    if (IsExitRequested()) {
      Status = static_cast<EFI_STATUS>(Result);
    } else if ((ScriptOnly && Result != SHELL_SUCCESS) || (Result == SHELL_ABORTED && IsScriptRunning())) {
      Status = EFI_ABORTED;
    } else if (Result == SHELL_OUT_OF_RESOURCES) {
      // Memory ran out: the shell says so whatever the command printed (it
      // may have had no memory to), and a script stops here rather than run
      // its next lines on a result that is not there.
      Status = EFI_OUT_OF_RESOURCES;
    }
  }
  Parameters->Argv = SavedArgv;
  Parameters->Argc = SavedArgc;
  FreeArguments(Argv, Argc);
  // A failing ordinary command reports its own error and does not stop the script.
  if (IsScriptRunning() && Status != EFI_ABORTED && Status != EFI_OUT_OF_RESOURCES && !ScriptOnly) {
    Status = EFI_SUCCESS;
  }
  return Status;
}
