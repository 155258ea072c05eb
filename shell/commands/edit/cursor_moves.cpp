/*
 * Moves the cursor through a file buffer and scrolls the window to keep it visible. The key moves
 * work out a target line and column within the text and leave the rest to MoveCursorTo, which
 * changes file position, screen position, window start and current line together. Lines and
 * columns count from 1, and the column may be one past the line's last character.
 */
#include "shell/commands/edit/file_buffer.h"

namespace {

UINTN Smaller(UINTN Left, UINTN Right) { return Left < Right ? Left : Right; }

// The target of a page move: the column kept, limited to the line's end.
void MoveToLine(FILE_BUFFER& Buffer, UINTN Row) {
  TEXT_LINE* Target = LineAtOffset(Buffer, static_cast<INTN>(Row) - static_cast<INTN>(Buffer.FilePosition.Row));
  MoveCursorTo(Buffer, Row, Smaller(Buffer.FilePosition.Column, Target->Length + 1));
}

}  // namespace

void MoveCursorTo(FILE_BUFFER& Buffer, UINTN Row, UINTN Column) {
  const UINTN Rows = Buffer.ScreenRows;
  const UINTN Columns = Buffer.ScreenColumns;
  EDITOR_POSITION& Display = Buffer.DisplayPosition;
  EDITOR_POSITION& Low = Buffer.LowVisible;
  const INTN Gap = static_cast<INTN>(Row) - static_cast<INTN>(Buffer.FilePosition.Row);

  // Past the bottom the window scrolls under a cursor that keeps its screen
  // row; above the top the target takes the cursor's screen row, unless the
  // window would then start before line 1.
  if (Row <= Low.Row + Rows - 3) {
    if (Row < Low.Row) {
      if (Row + 1 < Display.Row) Display.Row = Row + 1;
    } else {
      Display.Row = static_cast<UINTN>(static_cast<INTN>(Display.Row) + Gap);
    }
  }
  Low.Row = Row + 2 - Display.Row;

  if (Column > Low.Column + Columns - 1) {
    Display.Column = Columns;
  } else if (Column < Low.Column) {
    if (Column < Display.Column) Display.Column = Column;
  } else {
    Display.Column = Display.Column + Column - Buffer.FilePosition.Column;
  }
  Low.Column = Column + 1 - Display.Column;

  // Gap counts from the old position, so CurrentLine and FilePosition must change together.
  Buffer.CurrentLine = LineAtOffset(Buffer, Gap);
  Buffer.FilePosition = {Row, Column};
}

void CursorLeft(FILE_BUFFER& Buffer) {
  const EDITOR_POSITION At = Buffer.FilePosition;
  if (At.Column > 1) {
    MoveCursorTo(Buffer, At.Row, At.Column - 1);
  } else if (TEXT_LINE* Above = PreviousLine(Buffer, Buffer.CurrentLine)) {
    MoveCursorTo(Buffer, At.Row - 1, Above->Length + 1);
  }
}

void CursorRight(FILE_BUFFER& Buffer) {
  const EDITOR_POSITION At = Buffer.FilePosition;
  if (At.Column <= Buffer.CurrentLine->Length) {
    MoveCursorTo(Buffer, At.Row, At.Column + 1);
  } else if (NextLine(Buffer, Buffer.CurrentLine) != nullptr) {
    MoveCursorTo(Buffer, At.Row + 1, 1);
  }
}

// The column is not remembered: from column 10 onto a three-character line the cursor lands on 4,
// and it stays at 4 on longer lines after that.
void CursorUp(FILE_BUFFER& Buffer) {
  if (TEXT_LINE* Above = PreviousLine(Buffer, Buffer.CurrentLine)) {
    MoveCursorTo(Buffer, Buffer.FilePosition.Row - 1, Smaller(Buffer.FilePosition.Column, Above->Length + 1));
  }
}

void CursorDown(FILE_BUFFER& Buffer) {
  if (TEXT_LINE* Below = NextLine(Buffer, Buffer.CurrentLine)) {
    MoveCursorTo(Buffer, Buffer.FilePosition.Row + 1, Smaller(Buffer.FilePosition.Column, Below->Length + 1));
  }
}

void CursorHome(FILE_BUFFER& Buffer) { MoveCursorTo(Buffer, Buffer.FilePosition.Row, 1); }

void CursorEnd(FILE_BUFFER& Buffer) { MoveCursorTo(Buffer, Buffer.FilePosition.Row, Buffer.CurrentLine->Length + 1); }

void PageUp(FILE_BUFFER& Buffer) {
  const UINTN Row = Buffer.FilePosition.Row;
  MoveToLine(Buffer, Row - Smaller(Buffer.TextRows(), Row - 1));
}

void PageDown(FILE_BUFFER& Buffer) {
  const UINTN Row = Buffer.FilePosition.Row;
  MoveToLine(Buffer, Buffer.LineCount < Row + Buffer.TextRows() ? Buffer.LineCount : Row + Buffer.TextRows());
}
