#include "shell/core/execute.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/core/classify_command_word.h"
#include "shell/core/command_line_expand.h"
#include "shell/core/command_line_search.h"
#include "shell/core/command_line_split.h"
#include "shell/core/core_message.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/environment.h"
#include "shell/core/last_error.h"
#include "shell/core/pipes.h"
#include "shell/core/qualify_path.h"
#include "shell/core/redirection.h"
#include "shell/core/run_image.h"
#include "shell/core/run_internal_command.h"
#include "shell/core/script_runner.h"
#include "shell/lib/find_file.h"
#include "shell/lib/library_state.h"
#include "shell/lib/map_list.h"
#include "shell/lib/print.h"
#include "shell/lib/script_control.h"

namespace {

// The line's status too, so that a file run with -exit that is not there
// ends the shell with an error rather than success.
void ReportNotRecognized(const CHAR16* Word, UINT64* CommandStatus) {
  PrintCoreMessage(STR_SHELL_NOT_RECOGNIZED, Word);
  (void)RecordLastError(SHELL_NOT_FOUND);
  if (CommandStatus != nullptr) *CommandStatus = EncodeError(SHELL_NOT_FOUND);
}

// The first word as typed, for the message about a word that cannot be
// extracted (an unterminated quote).
CHAR16* RawFirstWord(const CHAR16* Line) {
  while (*Line == u' ') ++Line;
  const CHAR16* End = StrChr(Line, u' ');
  return End != nullptr ? StrnDup(Line, static_cast<UINTN>(End - Line)) : StrDup(Line);
}

EFI_STATUS ChangeFileSystem(const CHAR16* Word) {
  const EFI_STATUS Status = gEfiShellProtocol != nullptr ? gEfiShellProtocol->SetCurDir(nullptr, Word) : EFI_NOT_FOUND;
  if (EFI_ERROR(Status)) PrintCoreMessage(STR_SHELL_INVALID_MAPPING, Word);
  return Status;
}

CHAR16* ResolveFile(const CHAR16* Word) {
  if (StrChr(Word, u':') != nullptr && IsExistingFile(Word)) return StrDup(Word);
  return FindFileWithExtensions(Word, DEFAULT_COMMAND_EXTENSIONS);
}

EFI_STATUS RunApplication(const CHAR16* Path, const CHAR16* Line, UINT64* CommandStatus) {
  EFI_DEVICE_PATH_PROTOCOL* DevicePath =
      gEfiShellProtocol != nullptr ? gEfiShellProtocol->GetDevicePathFromFilePath(Path) : nullptr;
  if (DevicePath == nullptr) return EFI_OUT_OF_RESOURCES;
  EFI_STATUS ExitStatus = EFI_SUCCESS;
  const EFI_STATUS RunStatus = RunImage(gImageHandle, DevicePath, Line, nullptr, &ExitStatus);
  FreePool(DevicePath);
  const EFI_STATUS Status = EFI_ERROR(RunStatus) ? RunStatus : ExitStatus;
  const UINT64 Status32 = StatusTo32Bits(Status);
  if (CommandStatus != nullptr) *CommandStatus = Status32;
  (void)RecordLastError(Status32);
  return Status;
}

// A script's status is the code its own `exit /b` gave, or the error that
// stopped it or kept it from running, else success.
EFI_STATUS RunScriptFile(const CHAR16* Path, const CHAR16* Line, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters,
                         UINT64* CommandStatus) {
  POOL_PTR<CHAR16> Qualified(QualifyPath(Path));
  const EFI_STATUS Status = ExecuteScript(Qualified ? Qualified.Get() : Path, Line, Parameters);
  // A script that could not run leaves no command of its own to set
  // "lasterror": the refusal does, or the previous command's success would
  // stand for it.
  if (EFI_ERROR(Status)) (void)RecordLastError(StatusTo32Bits(Status));
  if (CommandStatus != nullptr) *CommandStatus = EFI_ERROR(Status) ? Status : LastScriptExitCode();
  return Status;
}

EFI_STATUS RunClassified(COMMAND_WORD_KIND Kind, const CHAR16* Word, CHAR16* Line,
                         EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, UINT64* CommandStatus) {
  if (Kind == COMMAND_WORD_INTERNAL) return RunInternalCommand(Line, Parameters, CommandStatus);
  POOL_PTR<CHAR16> Path(ResolveFile(Word));
  if (!Path) return EFI_NOT_FOUND;
  if (Kind == COMMAND_WORD_APPLICATION) return RunApplication(Path.Get(), Line, CommandStatus);
  return RunScriptFile(Path.Get(), Line, Parameters, CommandStatus);
}

EFI_STATUS RunWithRedirections(COMMAND_WORD_KIND Kind, const CHAR16* Word, CHAR16* Line, UINT64* CommandStatus) {
  EFI_SHELL_PARAMETERS_PROTOCOL* Parameters = gEfiShellParametersProtocol;
  if (Parameters == nullptr) return EFI_INVALID_PARAMETER;
  STANDARD_HANDLES Saved;
  SaveStandardHandles(Parameters, &Saved);
  EFI_STATUS Status = ApplyRedirections(Line, Parameters, &Saved);
  if (!EFI_ERROR(Status) && (gST->ConIn == nullptr || gST->ConOut == nullptr)) {
    (void)CloseRedirections(Parameters, &Saved);
    Status = EFI_OUT_OF_RESOURCES;
  }
  if (EFI_ERROR(Status)) {
    RestoreStandardHandles(Parameters, &Saved);
    PrintCoreMessage(Status == EFI_NOT_FOUND ? STR_SHELL_REDUNDANT_REDIRECTION : STR_SHELL_REDIRECT_FAILED);
    return Status;
  }
  TrimBlanks(Line);
  const UINTN FailuresBefore = PoolFailureCount();
  Status = RunClassified(Kind, Word, Line, Parameters, CommandStatus);
  const EFI_STATUS Lost = CloseRedirections(Parameters, &Saved);
  if (EFI_ERROR(Lost)) return FailCommandResult(Lost, TRUE, CommandStatus);
  // A command that ran short of memory and went on may have left out a line
  // of its output or a step of its work without a word (so may a script
  // whose line did): its result is in doubt and the line fails.
  if (!EFI_ERROR(Status) && PoolFailureCount() != FailuresBefore) {
    return FailCommandResult(EFI_OUT_OF_RESOURCES, FALSE, CommandStatus);
  }
  return Status;
}

// A current directory whose volume or folder went away is forgotten, with the
// current file system, so that the prompt stops naming it.
void ForgetVanishedDirectory() {
  POOL_PTR<CHAR16> Cwd(GetEnv(u"cwd"));
  if (!Cwd || gEfiShellProtocol == nullptr) return;
  SHELL_FILE_HANDLE Handle = nullptr;
  if (!EFI_ERROR(gEfiShellProtocol->OpenFileByName(Cwd.Get(), &Handle, EFI_FILE_MODE_READ))) {
    (void)gEfiShellProtocol->CloseFile(Handle);
    return;
  }
  (void)SetEnvInternal(u"cwd", nullptr, TRUE);
  SetCurrentMapping(nullptr);
}

}  // namespace

EFI_STATUS FailCommandResult(EFI_STATUS Lost, BOOLEAN Redirected, UINT64* CommandStatus) {
  // The break that a failed write signalled to stop the command is spent.
  if (gShellCore.ExecutionBreak != nullptr) (void)gBS->CheckEvent(gShellCore.ExecutionBreak);
  if (Redirected) PrintCoreMessage(STR_SHELL_REDIRECT_FAILED);
  (void)RecordLastError(Lost);
  if (CommandStatus != nullptr) *CommandStatus = Lost;
  return Lost;
}

EFI_STATUS ReportLineStatus(EFI_STATUS Status) {
  if (!EFI_ERROR(Status)) return Status;
  const UINTN LineNumber = ScriptCurrentLineNumber();
  if (IsScriptRunning() && LineNumber != 0) {
    PrintCoreMessage(STR_SHELL_SCRIPT_ERROR, Status, LineNumber);
  } else {
    PrintCoreMessage(STR_SHELL_COMMAND_ERROR, Status);
  }
  return Status;
}

EFI_STATUS RunExpandedCommandLine(const CHAR16* ExpandedLine, UINT64* CommandStatus) {
  if (ExpandedLine == nullptr || ExpandedLine[0] == 0) return EFI_SUCCESS;
  POOL_PTR<CHAR16> Line(StrDup(ExpandedLine));
  POOL_PTR<CHAR16> Word(static_cast<CHAR16*>(AllocatePool(StrSize(ExpandedLine))));
  // A line that cannot even start says so: a script stopping without a word
  // would look like one that finished.
  if (!Line || !Word) return ReportLineStatus(EFI_OUT_OF_RESOURCES);

  const UINTN FailuresBefore = PoolFailureCount();
  const CHAR16* Cursor = Line.Get();
  if (EFI_ERROR(GetNextArgument(&Cursor, Word.Get(), StrSize(ExpandedLine), TRUE))) {
    POOL_PTR<CHAR16> Raw(RawFirstWord(Line.Get()));
    ReportNotRecognized(Raw ? Raw.Get() : Line.Get(), CommandStatus);
    return EFI_SUCCESS;
  }
  const COMMAND_WORD_KIND Kind = ClassifyCommandWord(Word.Get());
  if (Kind == COMMAND_WORD_FILE_SYSTEM_CHANGE) return ChangeFileSystem(Word.Get());
  if (Kind == COMMAND_WORD_NOT_FOUND) {
    // A search that ran out of memory proves nothing missing.
    if (PoolFailureCount() != FailuresBefore) {
      return ReportLineStatus(FailCommandResult(EFI_OUT_OF_RESOURCES, FALSE, CommandStatus));
    }
    ReportNotRecognized(Word.Get(), CommandStatus);
    return EFI_SUCCESS;
  }
  // A quote left open: running the line cut short could do harm, so it fails
  // as a command fails on a bad argument, and a script goes on after it.
  if (HasUnterminatedQuote(Line.Get())) {
    (void)RecordLastError(SHELL_INVALID_PARAMETER);
    if (CommandStatus != nullptr) *CommandStatus = EncodeError(SHELL_INVALID_PARAMETER);
    ReportLineStatus(EFI_INVALID_PARAMETER);
    return EFI_SUCCESS;
  }
  const EFI_STATUS Status = RunWithRedirections(Kind, Word.Get(), Line.Get(), CommandStatus);
  ReportLineStatus(Status);
  return Status;
}

EFI_STATUS RunCommandLine(const CHAR16* CommandLine, UINT64* CommandStatus) {
  if (CommandLine == nullptr || CommandLine[0] == 0) return EFI_SUCCESS;
  CHAR16* Line = StrDup(CommandLine);
  if (Line == nullptr) return ReportLineStatus(EFI_OUT_OF_RESOURCES);
  TrimBlanks(Line);
  CutComment(Line);
  TrimBlanks(Line);
  if (Line[0] == 0) {
    FreePool(Line);
    return EFI_SUCCESS;
  }
  EFI_STATUS Status = ExpandCommandLine(&Line);
  POOL_PTR<CHAR16> Expanded(Line);
  // The line runs in no part at all; say why rather than fail silently.
  if (EFI_ERROR(Status)) return ReportLineStatus(Status);
  if (ContainsPipe(Expanded.Get())) {
    Status = RunPipe(Expanded.Get(), CommandStatus);
  } else {
    Status = RunExpandedCommandLine(Expanded.Get(), CommandStatus);
  }
  ForgetVanishedDirectory();
  return Status;
}
