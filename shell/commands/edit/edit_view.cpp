#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/edit/text_editor.h"
#include "shell/commands/edit/title_bar.h"

namespace {

// Refreshes wait this long first: the loop polls keys and pointer between
// refreshes, and never spins without giving the firmware time.
constexpr UINTN REFRESH_STALL_MICROSECONDS = 50;

// A character as the text area shows it: a tab is a blank and other control
// characters a dot, so that no character of the file moves the console's
// cursor or reaches a terminal as a control sequence.
CHAR16 Shown(CHAR16 Char) {
  if (Char == 0x09) return u' ';
  if (Char < 0x20 || (Char >= 0x7F && Char < 0xA0)) return u'.';
  return Char;
}

// The line of the file on screen row Row (1-based), or nullptr.
TEXT_LINE* LineOnRow(TEXT_EDITOR& Editor, UINTN Row) {
  FILE_BUFFER& Buffer = Editor.Buffer;
  return LineAtOffset(Buffer, static_cast<INTN>(Row) - static_cast<INTN>(Buffer.DisplayPosition.Row));
}

void DrawTextRow(TEXT_EDITOR& Editor, UINTN Row, const TEXT_LINE* Line) {
  const EDITOR_SCREEN& Screen = Editor.Screen;
  ROW_TEXT Text;
  if (EFI_ERROR(Text.Start(Screen, Row - 1))) return;
  const UINTN From = Editor.Buffer.LowVisible.Column - 1;
  if (Line != nullptr && From < Line->Length) {
    const UINTN Count = Line->Length - From < Screen.Columns ? Line->Length - From : Screen.Columns;
    for (UINTN Index = 0; Index < Count; ++Index) {
      const CHAR16 Char = Shown(Line->Text[From + Index]);
      Text.Put(Index, &Char, 1);
    }
  }
  Text.Draw(Screen.Attribute);
}

// The cell at screen position At: the character under it (a blank past the
// end of its line) in reverse video when the pointer is on it.
void DrawCell(TEXT_EDITOR& Editor, EDITOR_POSITION At, BOOLEAN Pointer) {
  const TEXT_LINE* Line = LineOnRow(Editor, At.Row);
  const UINTN Index = Editor.Buffer.LowVisible.Column - 1 + At.Column - 1;
  CHAR16 Cell[2] = {Line != nullptr && Index < Line->Length ? Shown(Line->Text[Index]) : u' ', 0};
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  (void)Out->SetAttribute(Out, Pointer ? ReverseVideo(Editor.Screen.Attribute) : Editor.Screen.Attribute);
  PlaceCursor(At.Column - 1, At.Row - 1);
  (void)Out->OutputString(Out, Cell);
  (void)Out->SetAttribute(Out, Editor.Screen.Attribute);
}

void DrawPointer(TEXT_EDITOR& Editor, BOOLEAN AreaDrawn) {
  if (!Editor.Pointer.Present()) return;
  const EDITOR_POSITION At = Editor.Buffer.MousePosition;
  if (!AreaDrawn && Editor.PointerMoved && !(At == Editor.Shown.MousePosition)) {
    DrawCell(Editor, Editor.Shown.MousePosition, FALSE);
  }
  if (AreaDrawn || Editor.PointerMoved) DrawCell(Editor, At, TRUE);
  Editor.PointerMoved = FALSE;
}

void DrawTitle(TEXT_EDITOR& Editor) {
  const FILE_BUFFER& Buffer = Editor.Buffer;
  const TITLE_STATE State = {
      Buffer.FileName,
      Buffer.FileType == TEXT_FILE_ASCII ? TITLE_ASCII_FILE : TITLE_UNICODE_FILE,
      Buffer.ReadOnly,
      Buffer.Modified,
      0,
      0,
  };
  DrawTitleBar(Editor.Screen, u"UEFI EDIT", State);
}

void DrawTextArea(TEXT_EDITOR& Editor) {
  FILE_BUFFER& Buffer = Editor.Buffer;
  const BOOLEAN Scrolled = !(Buffer.LowVisible == Editor.Shown.LowVisible);
  BOOLEAN AreaDrawn = FALSE;
  if (Editor.FirstRefresh || Buffer.Redraw != REDRAW_NOTHING || Scrolled) {
    ShowCursor(FALSE);
    if (!Editor.FirstRefresh && !Scrolled && Buffer.Redraw == REDRAW_LINE) {
      DrawTextRow(Editor, Buffer.DisplayPosition.Row, Buffer.CurrentLine);
      // The pointer's cell was drawn over when it is on this row.
      AreaDrawn = Buffer.MousePosition.Row == Buffer.DisplayPosition.Row;
    } else {
      TEXT_LINE* Line = LineOnRow(Editor, 2);
      for (UINTN Row = 2; Row < Editor.Screen.Rows; ++Row) {
        DrawTextRow(Editor, Row, Line);
        if (Line != nullptr) Line = NextLine(Buffer, Line);
      }
      AreaDrawn = TRUE;
    }
  }
  DrawPointer(Editor, AreaDrawn);
  PlaceCursor(Buffer.DisplayPosition.Column - 1, Buffer.DisplayPosition.Row - 1);
  ShowCursor(TRUE);
  Buffer.Redraw = REDRAW_NOTHING;
}

}  // namespace

void RefreshEditor(TEXT_EDITOR& Editor) {
  (void)gBS->Stall(REFRESH_STALL_MICROSECONDS);
  FILE_BUFFER& Buffer = Editor.Buffer;
  SHOWN_STATE& Shown = Editor.Shown;
  if (Editor.FirstRefresh || Buffer.FileNameGeneration != Shown.FileNameGeneration ||
      Buffer.FileType != Shown.FileType || Buffer.Modified != Shown.Modified || Buffer.ReadOnly != Shown.ReadOnly) {
    DrawTitle(Editor);
  }
  const BOOLEAN Moved = !(Buffer.FilePosition == Shown.FilePosition) || Buffer.InsertMode != Shown.InsertMode;
  if (Editor.FirstRefresh || Moved) Editor.Status.RequestDraw();
  Editor.Status.Draw(Editor.Screen, static_cast<INTN>(Buffer.FilePosition.Row),
                     static_cast<INTN>(Buffer.FilePosition.Column), Buffer.InsertMode);
  DrawTextArea(Editor);
  Editor.FirstRefresh = FALSE;
  Shown = {Buffer.FileNameGeneration, Buffer.FileType,     Buffer.Modified,   Buffer.ReadOnly,
           Buffer.InsertMode,         Buffer.FilePosition, Buffer.LowVisible, Buffer.MousePosition};
}
