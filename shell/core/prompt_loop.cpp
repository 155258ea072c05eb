#include "shell/core/prompt_loop.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/buffers_to_free.h"
#include "shell/core/console_logger.h"
#include "shell/core/core_message.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/environment.h"
#include "shell/core/execute.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

void PrintPrompt() {
  (void)gST->ConOut->SetCursorPosition(gST->ConOut, 0, static_cast<UINTN>(gST->ConOut->Mode->CursorRow));
  PrintPromptText();
}

// The line comes from the shell's standard input, the console line editor
// unless an outer shell handed this one another input.
EFI_STATUS ReadPromptLine(CHAR16* Line, UINTN Capacity) {
  if (gEfiShellProtocol == nullptr || gEfiShellParametersProtocol == nullptr) return EFI_NOT_READY;
  UINTN Size = Capacity * sizeof(CHAR16);
  TRY_STATUS(gEfiShellProtocol->ReadFile(gEfiShellParametersProtocol->StdIn, &Size, Line));
  Line[Size / sizeof(CHAR16) < Capacity ? Size / sizeof(CHAR16) : Capacity - 1] = 0;
  return EFI_SUCCESS;
}

void RunPromptStep() {
  // Strings the shell protocol handed out for the last command live until now.
  ReleaseBuffersToFree(&gShellCore.BuffersToFree);
  gShellCore.PageBreakActive = FALSE;
  ResumeConsoleLogger();
  UINTN Columns = 80;
  UINTN Rows = 25;
  (void)gST->ConOut->QueryMode(gST->ConOut, static_cast<UINTN>(gST->ConOut->Mode->Mode), &Columns, &Rows);
  const UINTN Capacity = Columns * Rows;
  POOL_PTR<CHAR16> Line = AllocateArray<CHAR16>(Capacity);
  if (!Line) return;
  PrintPrompt();
  if (EFI_ERROR(ReadPromptLine(Line.Get(), Capacity))) return;
  // A Ctrl-C typed while the line was edited is not meant for its command.
  (void)gBS->CheckEvent(gShellCore.ExecutionBreak);
  (void)RunCommandLine(Line.Get(), nullptr);
}

}  // namespace

void PrintPromptText() {
  POOL_PTR<CHAR16> Cwd(GetEnv(u"cwd"));
  if (!Cwd || StrLen(Cwd.Get()) < 2) {
    PrintCoreMessage(STR_SHELL_PROMPT);
  } else {
    PrintCoreMessage(STR_SHELL_PROMPT_CWD, Cwd.Get());
  }
}

void RunPromptLoop() {
  while (!IsExitRequested()) RunPromptStep();
}
