/*
 * Runs a small line editor on the bottom screen row. AskOnInputBar redraws prompt and reply before
 * each key it waits for, and hands the text over only when the question is answered; on Esc or an
 * error the caller's Reply is untouched. AskChoice builds on it by asking for one character until
 * it is among the choices.
 */
#include "shell/commands/edit/input_bar.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/edit/editor_keys.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/edit/status_bar.h"

namespace {

constexpr CHAR16 CHAR_BACKSPACE_KEY = 0x08;
constexpr CHAR16 CHAR_LINE_FEED_KEY = 0x0A;
constexpr CHAR16 CHAR_RETURN_KEY = 0x0D;
constexpr UINTN SAVE_PROMPT_LIMIT = 49;
constexpr UINTN SAVE_PROMPT_CUT = 50;

// The prompt, then as much of the reply's end as fits before the last cell.
void DrawQuestion(const EDITOR_SCREEN& Screen, const CHAR16* Prompt, const CHAR16* Reply, UINTN Length) {
  ROW_TEXT Bar;
  const UINTN Row = Screen.Rows - 1;
  if (EFI_ERROR(Bar.Start(Screen, Row))) return;
  Bar.Append(u"%s ", Prompt);
  // One cell is kept free for the cursor. On 80 columns a prompt ending at column 13 leaves 80 -
  // 13 - 1 = 66 cells, so a reply of 70 characters is shown from index 4 and the cursor stands in
  // column 79.
  const UINTN Room = Screen.Columns > Bar.End() + 1 ? Screen.Columns - Bar.End() - 1 : 0;
  const UINTN Shown = Length < Room ? Length : Room;
  const UINTN Column = Bar.End();
  Bar.Put(Column, Reply + (Length - Shown), Shown);
  Bar.Draw(ReverseVideo(Screen.Attribute));
  PlaceCursor(Column + Shown, Row);
}

}  // namespace

EFI_STATUS AskOnInputBar(const EDITOR_SCREEN& Screen, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, const CHAR16* Prompt,
                         UINTN MaxLength, POOL_PTR<CHAR16>* Reply) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  const UINTN SavedColumn = static_cast<UINTN>(Out->Mode->CursorColumn);
  const UINTN SavedRow = static_cast<UINTN>(Out->Mode->CursorRow);
  const UINTN SavedAttribute = static_cast<UINTN>(Out->Mode->Attribute);
  // Set up before the first return, so that Enter, Esc and failures all put the colours and cursor
  // back.
  SCOPE_EXIT Restore([&] {
    (void)Out->SetAttribute(Out, SavedAttribute);
    PlaceCursor(SavedColumn, SavedRow);
  });

  POOL_PTR<CHAR16> Text = AllocateArray<CHAR16>(MaxLength + 1);
  if (!Text) return EFI_OUT_OF_RESOURCES;
  const BOOLEAN OneKey = StrStr(Prompt, u"Yes/No") != nullptr;
  UINTN Length = 0;
  for (;;) {
    DrawQuestion(Screen, Prompt, Text.Get(), Length);
    EFI_KEY_DATA Key = {};
    TRY_STATUS(WaitForKey(Keys, &Key));
    // This test comes before the one for Esc, so Esc with a modifier is ignored too.
    if (HasModifiers(Key)) continue;
    if (Key.Key.ScanCode == SCAN_ESC) return EFI_NOT_READY;
    if (Key.Key.ScanCode != SCAN_NULL) continue;
    const CHAR16 Char = Key.Key.UnicodeChar;
    if (Char == CHAR_RETURN_KEY || Char == CHAR_LINE_FEED_KEY) break;
    if (Char == CHAR_BACKSPACE_KEY) {
      if (Length > 0) Text[--Length] = 0;
      continue;
    }
    if (Char < 0x20 || Char > 0x7F) continue;
    // A character typed into a full reply is dropped, but the question goes on, so Backspace and
    // Enter still work.
    if (Length < MaxLength) {
      Text[Length++] = Char;
      Text[Length] = 0;
    }
    if (OneKey) break;
  }
  *Reply = static_cast<POOL_PTR<CHAR16>&&>(Text);
  return EFI_SUCCESS;
}

CHAR16 AskChoice(const EDITOR_SCREEN& Screen, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, const CHAR16* Prompt,
                 const CHAR16* Choices) {
  for (;;) {
    POOL_PTR<CHAR16> Reply;
    if (EFI_ERROR(AskOnInputBar(Screen, Keys, Prompt, 1, &Reply))) return 0;
    const CHAR16 Answer = static_cast<CHAR16>(Reply[0] >= u'A' && Reply[0] <= u'Z' ? Reply[0] + (u'a' - u'A') : Reply[0]);
    // The test for 0 keeps an empty reply from being returned, since callers read 0 as Esc or a
    // failure.
    if (Answer != 0 && StrChr(Choices, Answer) != nullptr) return Answer;
  }
}

POOL_PTR<CHAR16> SavePrompt(EFI_HII_HANDLE Package, const CHAR16* FileName) {
  POOL_PTR<CHAR16> Prompt(FormatMessage(Package, STR_EDITOR_FILE_TO_SAVE.Id, FileName));
  if (Prompt && StrLen(Prompt.Get()) > SAVE_PROMPT_LIMIT) {
    // The four characters go to indexes 46 to 49 and the terminator to 50, which exists because
    // the text has at least 50 characters. A name of 34 characters keeps its first 31.
    CopyMem(&Prompt[SAVE_PROMPT_CUT - 4], u"...]", 4 * sizeof(CHAR16));
    Prompt[SAVE_PROMPT_CUT] = 0;
  }
  return Prompt;
}
