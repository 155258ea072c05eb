#include "shell/core/script_runner.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/core/buffers_to_free.h"
#include "shell/core/command_line_split.h"
#include "shell/core/core_message.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/environment.h"
#include "shell/core/execute.h"
#include "shell/core/last_error.h"
#include "shell/core/nesting.h"
#include "shell/core/prompt_loop.h"
#include "shell/core/script_line.h"
#include "shell/core/script_load.h"
#include "shell/lib/break_request.h"
#include "shell/lib/echo_state.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/formatter.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"
#include "shell/lib/script_stack.h"

namespace {

// The buffers that one line's commands hand out are released after that line,
// while those of the line that started the script stay for their owner.
class LINE_BUFFERS {
 public:
  LINE_BUFFERS() { Move(&gShellCore.BuffersToFree, &Saved); }
  ~LINE_BUFFERS() {
    ReleaseBuffersToFree(&gShellCore.BuffersToFree);
    Move(&Saved, &gShellCore.BuffersToFree);
  }
  LINE_BUFFERS(const LINE_BUFFERS&) = delete;
  LINE_BUFFERS& operator=(const LINE_BUFFERS&) = delete;

 private:
  static void Move(LIST_ENTRY* From, LIST_ENTRY* To) {
    // A head still zero (before start-up's reset) holds nothing.
    if (From->ForwardLink == nullptr) InitializeListHead(From);
    MoveList(From, To);
  }
  LIST_ENTRY Saved;
};

// The echo is part of the line: one that cannot be printed for lack of
// memory fails the line as the command would.
EFI_STATUS EchoLine(const CHAR16* Line) {
  const UINTN FailuresBefore = PoolFailureCount();
  PrintPromptText();
  (void)PrintAt(-1, -1, u"%s\r\n", Line);
  if (PoolFailureCount() == FailuresBefore) return EFI_SUCCESS;
  return ReportLineStatus(FailCommandResult(EFI_OUT_OF_RESOURCES, FALSE, nullptr));
}

// The code of the last finished script's own `exit /b`: the script's status
// for whoever ran it (a file run with -exit hands it on as the shell's code).
constinit UINT64 gLastScriptExitCode = 0;

// A script-only exit ends this script alone: its code becomes lasterror and
// the request is taken back, so that the caller's script goes on.
UINT64 FinishScriptOnlyExit() {
  const UINT64 Code = GetExitCode();
  CHAR16 Text[32];
  (void)FormatText(Text, sizeof(Text), u"0x%Lx", Code);
  (void)SetEnvInternal(u"lasterror", Text, TRUE);
  RequestExit(FALSE, 0);
  return Code;
}

// Runs one prepared line; TRUE when the script must stop after it, with the
// line's status in *Status. A script-only exit of this very script leaves its
// code in *ExitCode (an exit of a script it ran was already finished by that
// script's own runner).
bool RunScriptLine(CHAR16* Line, UINT64* ExitCode, EFI_STATUS* Status) {
  CHAR16* Start = Line;
  while (*Start == u' ') ++Start;
  *Status = EFI_SUCCESS;
  if (*Start == 0 || *Start == u':') return false;
  if (*Start == u'@') {
    const BOOLEAN Before = GetEchoState();
    SetEchoState(FALSE);
    *Status = RunCommandLine(Start + 1, nullptr);
    if (StrCmp(Start, u"@echo -off") != 0 && StrCmp(Start, u"@echo -on") != 0) SetEchoState(Before);
  } else {
    if (GetEchoState()) *Status = EchoLine(Start);
    if (EFI_ERROR(*Status)) return true;
    *Status = RunCommandLine(Start, nullptr);
  }
  if (IsExitRequested() && IsScriptExitOnly()) {
    *ExitCode = FinishScriptOnlyExit();
    return true;
  }
  return EFI_ERROR(*Status) || IsExitRequested() || IsBreakRequested();
}

// A stored line that cannot be made into a command line is refused whole:
// running a part of it could do what the whole line does not.
EFI_STATUS PrepareLine(const SHELL_SCRIPT_LINE* Stored, const SHELL_SCRIPT_FILE* Script, CHAR16** Line) {
  const EFI_STATUS Status = PrepareScriptLine(Stored->CommandLine, Script, Line);
  if (!EFI_ERROR(Status)) return Status;
  if (Status == EFI_BUFFER_TOO_SMALL) {
    PrintCoreMessage(STR_SHELL_LINE_TOO_LONG, Stored->LineNumber, SCRIPT_LINE_MAX_CHARACTERS);
  }
  // No command ran to set "lasterror": the refusal does.
  (void)RecordLastError(StatusTo32Bits(Status));
  return ReportLineStatus(Status);
}

// The lines from the first on. *ExitCode receives the script's result for
// whoever ran it: the code of its own `exit /b`, or the status of a line
// that failed and so stopped it (already reported).
void RunLines(SHELL_SCRIPT_FILE* Script, UINT64* ExitCode) {
  Script->CurrentLine = Script->Lines.ForwardLink;
  while (Script->CurrentLine != &Script->Lines) {
    LIST_ENTRY* Executed = Script->CurrentLine;
    bool Stop = false;
    EFI_STATUS Status = EFI_SUCCESS;
    {
      LINE_BUFFERS Buffers;
      CHAR16* Prepared = nullptr;
      Status = PrepareLine(ScriptLineOf(Executed), Script, &Prepared);
      POOL_PTR<CHAR16> Line(Prepared);
      Stop = EFI_ERROR(Status) || RunScriptLine(Line.Get(), ExitCode, &Status);
    }
    if (Stop) {
      if (EFI_ERROR(Status)) *ExitCode = Status;
      return;
    }
    if (Script->CurrentLine == Executed) {
      Script->CurrentLine = Executed->ForwardLink;
      if (Script->CurrentLine != &Script->Lines) ScriptLineOf(Script->CurrentLine)->Reset = TRUE;
    }
  }
}

EFI_STATUS LoadFromPath(const CHAR16* Path, CHAR16* const* Argv, UINTN Argc, SHELL_SCRIPT_FILE** Script) {
  SHELL_FILE_HANDLE File = nullptr;
  EFI_STATUS Status = gEfiShellProtocol->OpenFileByName(Path, &File, EFI_FILE_MODE_READ);
  if (EFI_ERROR(Status)) return EFI_INVALID_PARAMETER;
  UINTN NulLine = 0;
  Status = LoadScriptFile(Path, File, Argv, Argc, Script, &NulLine);
  (void)gEfiShellProtocol->CloseFile(File);
  if (Status == EFI_LOAD_ERROR) PrintCoreMessage(STR_SHELL_SCRIPT_HOLDS_NUL, NulLine, Path);
  return Status;
}

// The index variable that a `for` line names, which that line itself must
// keep: a loop left by `goto`, or an enclosing loop of the same name, still
// has it defined when the line runs again.
CHAR16_VIEW ForLineVariable(const SHELL_SCRIPT_LINE* Line) {
  if (Line == nullptr) return {};
  const CHAR16* Text = Line->CommandLine;
  while (*Text == u' ' || *Text == u'\t') ++Text;
  if (CharToUpperAscii(Text[0]) != u'F' || CharToUpperAscii(Text[1]) != u'O' || CharToUpperAscii(Text[2]) != u'R' ||
      (Text[3] != u' ' && Text[3] != u'\t')) {
    return {};
  }
  Text += 3;
  while (*Text == u' ' || *Text == u'\t') ++Text;
  UINTN Length = 0;
  while (Text[Length] != 0 && Text[Length] != u' ' && Text[Length] != u'\t') ++Length;
  return CHAR16_VIEW(Text, Length);
}

}  // namespace

BOOLEAN GetScriptSubstitution(UINTN Index, const CHAR16** Pattern, const CHAR16** Replacement) {
  SHELL_SCRIPT_FILE* Script = GetCurrentScript();
  if (Script == nullptr) return FALSE;
  const CHAR16_VIEW Kept = ForLineVariable(CurrentScriptLine(Script));
  for (LIST_ENTRY* Link = Script->Substitutions.ForwardLink; Link != &Script->Substitutions; Link = Link->ForwardLink) {
    const auto* Entry = BASE_CR(Link, SCRIPT_SUBSTITUTION, Link);
    if (!Kept.IsEmpty() && StrLen(Entry->Pattern) == Kept.Length &&
        StrnCmp(Entry->Pattern, Kept.Data, Kept.Length) == 0) {
      continue;
    }
    if (Index-- != 0) continue;
    *Pattern = Entry->Pattern;
    *Replacement = Entry->Replacement;
    return TRUE;
  }
  return FALSE;
}

UINT64 LastScriptExitCode() { return gLastScriptExitCode; }

EFI_STATUS ExecuteScript(const CHAR16* Path, const CHAR16* CommandLine, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters) {
  if (Path == nullptr || Parameters == nullptr || gEfiShellProtocol == nullptr) return EFI_INVALID_PARAMETER;
  if (EFI_ERROR(IsFilePath(Path))) return EFI_INVALID_PARAMETER;
  const NESTING_LEVEL Level(NESTED_RUN_COST, Path);
  if (EFI_ERROR(Level.Status())) return Level.Status();
  CHAR16** Argv = nullptr;
  UINTN Argc = 0;
  // Quotes stay: an argument "b c" reaches the lines as "b c", one argument.
  EFI_STATUS Status = SplitCommandLine(CommandLine != nullptr ? CommandLine : Path, FALSE, &Argv, &Argc);
  if (EFI_ERROR(Status)) return Status;
  CHAR16** SavedArgv = Parameters->Argv;
  const UINTN SavedArgc = Parameters->Argc;
  Parameters->Argv = Argv;
  Parameters->Argc = Argc;
  const BOOLEAN EchoBefore = GetEchoState();

  SHELL_SCRIPT_FILE* Script = nullptr;
  Status = LoadFromPath(Path, Argv, Argc, &Script);
  if (!EFI_ERROR(Status)) {
    Status = PushScript(Script);
    if (EFI_ERROR(Status)) {
      FreeScriptFile(Script);
    } else {
      UINT64 ExitCode = 0;
      RunLines(Script, &ExitCode);
      gLastScriptExitCode = ExitCode;
      PopScript();
      if (GetCurrentScript() == nullptr) SetEchoState(EchoBefore);
    }
  }
  Parameters->Argv = SavedArgv;
  Parameters->Argc = SavedArgc;
  FreeArguments(Argv, Argc);
  return Status;
}
