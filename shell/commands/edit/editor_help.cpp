/*
 * Paints the help over the text area row by row, from row 2 to the one above the last, then
 * swallows keys until the closing one. Every row is drawn, blank ones too, because that is what
 * wipes the file's text. Nothing is saved or put back here.
 */
#include "shell/commands/edit/editor_help.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/edit/editor_keys.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/lib/hii_text.h"

namespace {

// The frame takes rows 2 to 24, the last being the closing rule.
constexpr UINTN LAST_HELP_ROW = 24;
constexpr UINTN CONTROL_W = 23;

void DrawHelpRow(const EDITOR_SCREEN& Screen, UINTN Row, EFI_HII_HANDLE Package, EFI_STRING_ID Id, UINTN Attribute) {
  ROW_TEXT Text;
  if (EFI_ERROR(Text.Start(Screen, Row - 1))) return;
  if (Id != 0) {
    POOL_PTR<CHAR16> Line(GetHiiString(Package, Id, nullptr));
    // Each line shows padded to 60 columns.
    if (Line) Text.Append(u"%-60s", Line.Get());
  }
  Text.Draw(Attribute);
}

}  // namespace

void ShowHelpScreen(const EDITOR_SCREEN& Screen, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, EFI_HII_HANDLE Package,
                    SPAN<HII_STRING> CommandLines) {
  // Keeps the background bits of the screen's colours and swaps the foreground: 0x17 becomes 0x1E.
  const UINTN Highlight = (Screen.Attribute & 0x70) | EFI_YELLOW;
  // One blank row separates the commands from the exit line: 3 commands take rows 6 to 8, row 9
  // stays empty and Exit is 10.
  const UINTN Exit = 6 + CommandLines.Count + 1;
  for (UINTN Row = 2; Row < Screen.Rows; ++Row) {
    EFI_STRING_ID Id = 0;
    if (Row == 2) {
      Id = STR_EDITOR_HELP_TITLE.Id;
    } else if (Row == 4) {
      // The closing rule is tested before the command lines, so it keeps its row even if they
      // reach that far.
      Id = STR_EDITOR_HELP_HEADER.Id;
    } else if (Row == 5 || Row == LAST_HELP_ROW) {
      Id = STR_EDITOR_HELP_RULE.Id;
    } else if (Row >= 6 && Row < 6 + CommandLines.Count) {
      Id = CommandLines[Row - 6].Id;
    } else if (Row == Exit) {
      Id = STR_EDITOR_HELP_EXIT.Id;
    }
    DrawHelpRow(Screen, Row, Package, Id, Row <= LAST_HELP_ROW ? Highlight : Screen.Attribute);
  }
  (void)gST->ConOut->SetAttribute(gST->ConOut, Screen.Attribute);
  for (;;) {
    EFI_KEY_DATA Key = {};
    if (EFI_ERROR(WaitForKey(Keys, &Key)) || ControlCodeOf(Key) == CONTROL_W) return;
  }
}
