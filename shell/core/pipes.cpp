#include "shell/core/pipes.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/core/classify_command_word.h"
#include "shell/core/command_line_split.h"
#include "shell/core/core_message.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/execute.h"
#include "shell/core/last_error.h"
#include "shell/core/memory_file.h"
#include "shell/core/watched_output.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

constexpr UINTN NO_PIPE = ~static_cast<UINTN>(0);

// The first "|" that is neither escaped with "^" nor inside double quotes.
UINTN FindPipeSign(CHAR16_VIEW Line) {
  bool Quoted = false;
  for (UINTN Index = 0; Index < Line.Length; ++Index) {
    const bool Escaped = Index > 0 && Line[Index - 1] == u'^';
    if (Line[Index] == u'"' && !Escaped) Quoted = !Quoted;
    if (Line[Index] == u'|' && !Escaped && !Quoted) return Index;
  }
  return NO_PIPE;
}

struct PIPE_SPLIT {
  CHAR16_VIEW Left;
  CHAR16_VIEW Right;
  BOOLEAN Ascii;
};

CHAR16_VIEW TrimView(CHAR16_VIEW Text) {
  while (Text.Length != 0 && Text[0] == u' ') Text = Text.From(1);
  while (Text.Length != 0 && Text[Text.Length - 1] == u' ') --Text.Length;
  return Text;
}

// "|a" (the letter directly after the sign, then a blank or the end) makes
// the buffer between the two sides ASCII.
EFI_STATUS SplitPipe(CHAR16_VIEW Line, PIPE_SPLIT* Split) {
  const UINTN Sign = FindPipeSign(Line);
  if (Sign == NO_PIPE) return EFI_INVALID_PARAMETER;
  Split->Left = TrimView(Line.Sub(0, Sign));
  CHAR16_VIEW Right = Line.From(Sign + 1);
  Split->Ascii = Right.Length != 0 && Right[0] == u'a' && (Right.Length == 1 || Right[1] == u' ');
  if (Split->Ascii) Right = Right.From(1);
  Split->Right = TrimView(Right);
  if (Split->Left.IsEmpty() || Split->Right.IsEmpty()) return EFI_INVALID_PARAMETER;
  return EFI_SUCCESS;
}

// EFI_NOT_FOUND (reported) when the stage's first word names nothing.
EFI_STATUS CheckStage(CHAR16_VIEW Stage) {
  POOL_PTR<CHAR16> Text(Stage.Dup());
  POOL_PTR<CHAR16> Word = AllocateArray<CHAR16>(Stage.Length + 1);
  if (!Text || !Word) return EFI_OUT_OF_RESOURCES;
  const CHAR16* Cursor = Text.Get();
  const EFI_STATUS Status = GetNextArgument(&Cursor, Word.Get(), (Stage.Length + 1) * sizeof(CHAR16), TRUE);
  if (!EFI_ERROR(Status) && ClassifyCommandWord(Word.Get()) != COMMAND_WORD_NOT_FOUND) return EFI_SUCCESS;
  PrintCoreMessage(STR_SHELL_NOT_RECOGNIZED, EFI_ERROR(Status) ? Text.Get() : Word.Get());
  (void)RecordLastError(SHELL_NOT_FOUND);
  return EFI_NOT_FOUND;
}

EFI_STATUS CheckEveryStage(CHAR16_VIEW Line) {
  for (;;) {
    PIPE_SPLIT Split = {};
    TRY_STATUS(SplitPipe(Line, &Split));
    TRY_STATUS(CheckStage(Split.Left));
    if (FindPipeSign(Split.Right) == NO_PIPE) return CheckStage(Split.Right);
    Line = Split.Right;
  }
}

EFI_STATUS ReportPipeFailure(EFI_STATUS Status) {
  PrintCoreMessage(STR_SHELL_INVALID_PIPE);
  return Status;
}

// Line was checked whole before the first stage ran, so it splits.
EFI_STATUS RunStage(CHAR16_VIEW Line, SHELL_FILE_HANDLE Input, UINT64* CommandStatus) {
  PIPE_SPLIT Split = {};
  TRY_STATUS(SplitPipe(Line, &Split));
  POOL_PTR<CHAR16> Left(Split.Left.Dup());
  POOL_PTR<CHAR16> Right(Split.Right.Dup());
  POOL_PTR<PIPE_STAGE> Stage(PoolNew<PIPE_STAGE>());
  if (!Left || !Right || !Stage) return ReportPipeFailure(EFI_OUT_OF_RESOURCES);
  // The buffer is watched as redirected output is: the right side must not
  // run on a part of what the left side printed.
  EFI_FILE_PROTOCOL* Memory = CreateMemFile(!Split.Ascii);
  EFI_FILE_PROTOCOL* Buffer = CreateWatchedOutput(Memory);
  if (Buffer == nullptr) {
    if (Memory != nullptr) (void)Memory->Close(Memory);
    return ReportPipeFailure(EFI_OUT_OF_RESOURCES);
  }
  Stage->PipeInput = Input;
  Stage->PipeOutput = Buffer;
  InsertHeadList(&gShellCore.PipeStack, &Stage->Link);

  EFI_STATUS Status = RunExpandedCommandLine(Left.Get(), nullptr);
  if (const EFI_STATUS Lost = WatchedOutputFailure(Buffer); EFI_ERROR(Lost) && !EFI_ERROR(Status)) {
    Status = ReportLineStatus(FailCommandResult(Lost, TRUE, CommandStatus));
  }
  // Turned round: the right side reads what the left wrote and writes to
  // the output it has anyway (the outer stage's buffer when pipes nest).
  Stage->PipeInput = Buffer;
  Stage->PipeOutput = nullptr;
  (void)Buffer->SetPosition(Buffer, 0);
  if (!EFI_ERROR(Status)) {
    Status = FindPipeSign(CHAR16_VIEW(Right.Get())) == NO_PIPE
                 ? RunExpandedCommandLine(Right.Get(), CommandStatus)
                 : RunStage(CHAR16_VIEW(Right.Get()), Buffer, CommandStatus);
  }
  RemoveEntryList(&Stage->Link);
  (void)Buffer->Close(Buffer);
  return Status;
}

}  // namespace

PIPE_STAGE* ActivePipeStage() {
  LIST_ENTRY* Stack = &gShellCore.PipeStack;
  // The stack head is zero until start-up has reset the core state.
  if (Stack->ForwardLink == nullptr || IsListEmpty(Stack)) return nullptr;
  return BASE_CR(Stack->ForwardLink, PIPE_STAGE, Link);
}

EFI_STATUS RunPipe(const CHAR16* Line, UINT64* CommandStatus) {
  if (Line == nullptr) return EFI_INVALID_PARAMETER;
  const EFI_STATUS Status = CheckEveryStage(CHAR16_VIEW(Line));
  if (Status == EFI_NOT_FOUND) return Status;
  if (EFI_ERROR(Status)) return ReportPipeFailure(Status);
  return RunStage(CHAR16_VIEW(Line), nullptr, CommandStatus);
}
