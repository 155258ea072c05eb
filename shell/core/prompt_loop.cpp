#include "shell/core/prompt_loop.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/environment.h"
#include "shell/core/execute.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/print.h"

namespace {

void PrintPrompt() {
  POOL_PTR<CHAR16> Cwd(GetEnvEx(u"cwd", nullptr));
  (void)gST->ConOut->SetCursorPosition(gST->ConOut, 0, static_cast<UINTN>(gST->ConOut->Mode->CursorRow));
  if (!Cwd || StrLen(Cwd.Get()) < 2) {
    (void)PrintMessageAt(-1, -1, nullptr, gShellCore.ShellHiiHandle, STR_SHELL_PROMPT);
  } else {
    (void)PrintMessageAt(-1, -1, nullptr, gShellCore.ShellHiiHandle, STR_SHELL_PROMPT_CWD, Cwd.Get());
  }
}

// FIXME(#7): the console line editor behind StdIn replaces this plain reader:
// characters echo, Backspace erases, Enter ends the line.
EFI_STATUS ReadPlainLine(CHAR16* Line, UINTN Capacity) {
  UINTN Length = 0;
  for (;;) {
    UINTN Index = 0;
    TRY_STATUS(gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &Index));
    EFI_INPUT_KEY Key;
    if (EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key))) continue;
    if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) {
      Line[Length] = 0;
      (void)gST->ConOut->OutputString(gST->ConOut, u"\r\n");
      return EFI_SUCCESS;
    }
    if (Key.UnicodeChar == CHAR_BACKSPACE) {
      if (Length != 0) {
        --Length;
        (void)gST->ConOut->OutputString(gST->ConOut, u"\b \b");
      }
      continue;
    }
    if (Key.UnicodeChar >= u' ' && Length + 1 < Capacity) {
      Line[Length++] = Key.UnicodeChar;
      const CHAR16 Echo[2] = {Key.UnicodeChar, 0};
      (void)gST->ConOut->OutputString(gST->ConOut, Echo);
    }
  }
}

void RunPromptStep() {
  gShellCore.PageBreakActive = FALSE;
  UINTN Columns = 80;
  UINTN Rows = 25;
  (void)gST->ConOut->QueryMode(gST->ConOut, static_cast<UINTN>(gST->ConOut->Mode->Mode), &Columns, &Rows);
  const UINTN Capacity = Columns * Rows;
  POOL_PTR<CHAR16> Line = AllocateArray<CHAR16>(Capacity);
  if (!Line) return;
  PrintPrompt();
  if (EFI_ERROR(ReadPlainLine(Line.Get(), Capacity))) return;
  // A Ctrl-C typed while the line was edited is not meant for its command.
  (void)gBS->CheckEvent(gShellCore.ExecutionBreak);
  (void)RunCommandLine(Line.Get(), nullptr);
}

}  // namespace

void RunPromptLoop() {
  while (!IsExitRequested()) RunPromptStep();
}
