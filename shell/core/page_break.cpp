/*
 * Splits output into screen lines and stops for an answer when the screen is full.
 * PrintWithPageBreaks finds where each line ends, PrintLine sends it to the firmware console and
 * the history, and AskToContinue runs the prompt and has ErasePrompt remove it. The count lives in
 * the logger's RowCounter, so it carries on from one call to the next until the user continues.
 */
#include "shell/core/page_break.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/screen_history.h"
#include "shell/lib/prompt_response.h"

namespace {

EFI_STATUS PrintLine(CONSOLE_LOGGER* Logger, const CHAR16* Line) {
  TRY_STATUS(Logger->OldConOut->OutputString(Logger->OldConOut, Line));
  AppendToHistory(Logger, Line);
  return EFI_SUCCESS;
}

// Blanks the rows the prompt took and leaves the cursor where it began, so
// that neither the output that goes on nor the next prompt shows beside it.
void ErasePrompt(CONSOLE_LOGGER* Logger, UINTN FirstRow) {
  static constexpr const CHAR16 BLANKS[] = u"                ";
  constexpr UINTN BLANK_COUNT = sizeof(BLANKS) / sizeof(CHAR16) - 1;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = &Logger->OurConOut;
  // Both are read before the loop moves the cursor, as they mark where the prompt ended.
  const UINTN LastRow = static_cast<UINTN>(Out->Mode->CursorRow);
  const UINTN LastColumn = static_cast<UINTN>(Out->Mode->CursorColumn);
  for (UINTN Row = FirstRow; Row <= LastRow; ++Row) {
    (void)Out->SetCursorPosition(Out, 0, Row);
    // A full row stops short of the last column: writing it would wrap.
    for (UINTN Left = Row < LastRow ? Logger->ColsPerScreen - 1 : LastColumn; Left != 0;) {
      // Pointing Count characters before the terminator prints just that many blanks: for 5, the
      // last five of BLANKS.
      const UINTN Count = Left < BLANK_COUNT ? Left : BLANK_COUNT;
      (void)Out->OutputString(Out, BLANKS + BLANK_COUNT - Count);
      Left -= Count;
    }
  }
  (void)Out->SetCursorPosition(Out, 0, FirstRow);
}

// The prompt itself is printed with page breaks off, or it would count too.
EFI_STATUS AskToContinue(CONSOLE_LOGGER* Logger) {
  gShellCore.PageBreakActive = FALSE;
  const UINTN PromptRow = static_cast<UINTN>(Logger->OldConOut->Mode->CursorRow);
  VOID* Response = nullptr;
  const EFI_STATUS Status = PromptForResponseHii(SHELL_PROMPT_REQUEST_QUIT_CONTINUE, STR_SHELL_PRESS_ENTER_OR_QUIT,
                                                 gShellCore.ShellHiiHandle, &Response);
  // Must come before page breaks are switched on again, while output is still uncounted.
  ErasePrompt(Logger, PromptRow);
  gShellCore.PageBreakActive = TRUE;
  POOL_PTR<SHELL_PROMPT_RESPONSE> Answer(static_cast<SHELL_PROMPT_RESPONSE*>(Response));
  if (!EFI_ERROR(Status) && Answer && *Answer == SHELL_PROMPT_RESPONSE_CONTINUE) {
    Logger->RowCounter = 0;
    return EFI_SUCCESS;
  }
  Logger->Enabled = FALSE;
  if (gShellCore.ExecutionBreak != nullptr) (void)gBS->SignalEvent(gShellCore.ExecutionBreak);
  return EFI_DEVICE_ERROR;
}

}  // namespace

EFI_STATUS PrintWithPageBreaks(CONSOLE_LOGGER* Logger, const CHAR16* String) {
  // A copy, because the loop writes temporary terminators into the text.
  POOL_PTR<CHAR16> Copy(StrDup(String));
  if (!Copy) return EFI_OUT_OF_RESOURCES;
  CHAR16* Text = Copy.Get();
  const UINTN Columns = Logger->ColsPerScreen;
  // String may continue a row already begun: with 80 columns and the cursor at 78, the second
  // character ends the line.
  UINTN Column = static_cast<UINTN>(Logger->OldConOut->Mode->CursorColumn);
  UINTN LineStart = 0;
  for (UINTN Index = 0; Text[Index] != 0; ++Index) {
    bool LineEnds = false;
    switch (Text[Index]) {
      case CHAR_CARRIAGE_RETURN:
        Column = 0;
        break;
      case CHAR_BACKSPACE:
        if (Column > 0) --Column;
        break;
      case CHAR_LINEFEED:
        // Column stays as it is; only a carriage return or a wrap sets it to 0.
        LineEnds = true;
        break;
      default:
        if (++Column >= Columns) {
          Column = 0;
          LineEnds = true;
        }
        break;
    }
    if (!LineEnds) continue;
    const CHAR16 After = Text[Index + 1];
    // Cuts the text just behind the line's last character; the character is put back before the
    // status is looked at.
    Text[Index + 1] = 0;
    const EFI_STATUS Status = PrintLine(Logger, Text + LineStart);
    Text[Index + 1] = After;
    TRY_STATUS(Status);
    LineStart = Index + 1;
    if (++Logger->RowCounter + 1 >= Logger->RowsPerScreen) TRY_STATUS(AskToContinue(Logger));
  }
  // Text that stopped exactly at a line end has nothing left over.
  if (Text[LineStart] == 0) return EFI_SUCCESS;
  return PrintLine(Logger, Text + LineStart);
}
