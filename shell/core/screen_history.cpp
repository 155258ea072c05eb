/*
 * Keeps the console's text and attributes in a ring of lines and paints the screen back from it.
 * Rows count from the oldest kept line; HomeStartRow is the top of the live screen and
 * CurrentStartRow the top of the one in view, and the view counts as scrolled back while they
 * differ. ResetBuffers has to succeed first, as appending, clearing and redrawing do nothing
 * without buffers. Appended text moves the recorded cursor and, at the bottom of the live screen,
 * both start rows; scrolling moves CurrentStartRow alone and then redraws.
 */
#include "shell/core/screen_history.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/uefi/protocols/simple_text_input.h"

namespace {

UINTN TotalRows(const CONSOLE_LOGGER* Logger) { return Logger->ScreenCount * Logger->RowsPerScreen; }
// Two places more than the columns, for the two zeros BlankLine puts after the text; attribute
// lines have no such extra.
UINTN LineStride(const CONSOLE_LOGGER* Logger) { return Logger->ColsPerScreen + 2; }
// Where history line Row is stored in the ring.
UINTN StoredLine(const CONSOLE_LOGGER* Logger, UINTN Row) {
  // OldestLine and Row are each below TotalRows, so one subtraction is enough: with 75 lines and
  // OldestLine 70, row 10 is stored at 80 - 75 = 5.
  const UINTN Line = Logger->OldestLine + Row;
  return Line < TotalRows(Logger) ? Line : Line - TotalRows(Logger);
}
CHAR16* TextLine(CONSOLE_LOGGER* Logger, UINTN Row) {
  return Logger->Buffer + StoredLine(Logger, Row) * LineStride(Logger);
}
UINT32* AttributeLine(CONSOLE_LOGGER* Logger, UINTN Row) {
  return Logger->Attributes + StoredLine(Logger, Row) * Logger->ColsPerScreen;
}

void BlankLine(CONSOLE_LOGGER* Logger, UINTN Row, UINT32 Attribute) {
  CHAR16* Text = TextLine(Logger, Row);
  UINT32* Cells = AttributeLine(Logger, Row);
  for (UINTN Column = 0; Column < Logger->ColsPerScreen; ++Column) {
    Text[Column] = u' ';
    Cells[Column] = Attribute;
  }
  Text[Logger->ColsPerScreen] = 0;
  Text[Logger->ColsPerScreen + 1] = 0;
}

UINT32 CurrentAttribute(const CONSOLE_LOGGER* Logger) { return static_cast<UINT32>(Logger->HistoryMode.Attribute); }

// Moves the recorded cursor down and leaves its column alone. When it steps below the live screen,
// both start rows move by one, so a scrolled-back view keeps its distance from the live screen.
void LineFeed(CONSOLE_LOGGER* Logger) {
  const UINTN Row = static_cast<UINTN>(Logger->HistoryMode.CursorRow);
  if (Row + 1 < TotalRows(Logger)) {
    Logger->HistoryMode.CursorRow = static_cast<INT32>(Row + 1);
    if (Row + 1 == Logger->HomeStartRow + Logger->RowsPerScreen) {
      ++Logger->HomeStartRow;
      ++Logger->CurrentStartRow;
    }
    return;
  }
  // The oldest line falls out of a full history and its storage becomes the
  // new last line; the cursor stays on the last.
  Logger->OldestLine = StoredLine(Logger, 1);
  // This works only after OldestLine has moved: with 75 lines and OldestLine going from 0 to 1,
  // row 74 is now stored at 75 - 75 = 0, the line just dropped.
  BlankLine(Logger, TotalRows(Logger) - 1, CurrentAttribute(Logger));
}

// Relies on CursorColumn being below ColsPerScreen, and keeps it so: on 80 columns, a character at
// column 79 puts the cursor at column 0 of the next row.
void PutCharacter(CONSOLE_LOGGER* Logger, CHAR16 Char) {
  const UINTN Row = static_cast<UINTN>(Logger->HistoryMode.CursorRow);
  const UINTN Column = static_cast<UINTN>(Logger->HistoryMode.CursorColumn);
  TextLine(Logger, Row)[Column] = Char;
  AttributeLine(Logger, Row)[Column] = CurrentAttribute(Logger);
  if (Column + 1 < Logger->ColsPerScreen) {
    Logger->HistoryMode.CursorColumn = static_cast<INT32>(Column + 1);
    return;
  }
  // The console wraps as soon as the last column is written.
  Logger->HistoryMode.CursorColumn = 0;
  LineFeed(Logger);
}

// Prints Text[Start, End) of one screen row in one attribute.
void PrintRun(CONSOLE_LOGGER* Logger, CHAR16* Run, UINTN Start, UINTN End, UINTN ScreenRow, UINT32 Attribute,
              const CHAR16* Line) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Console = Logger->OldConOut;
  // Line has no terminator at End, so the piece is copied into Run, which needs room for End -
  // Start characters and a zero.
  CopyMem(Run, Line + Start, (End - Start) * sizeof(CHAR16));
  Run[End - Start] = 0;
  (void)Console->SetAttribute(Console, Attribute);
  (void)Console->SetCursorPosition(Console, Start, ScreenRow);
  (void)Console->OutputString(Console, Run);
}

}  // namespace

// The pointers are cleared because a null Buffer is how the other functions here know that there
// is no history.
void FreeHistoryBuffers(CONSOLE_LOGGER* Logger) {
  FreePool(Logger->Buffer);
  FreePool(Logger->Attributes);
  Logger->Buffer = nullptr;
  Logger->Attributes = nullptr;
  Logger->BufferSize = 0;
  Logger->AttribSize = 0;
}

// The old buffers go first, so a failed mode query also leaves the logger without history.
EFI_STATUS ResetBuffers(CONSOLE_LOGGER* Logger) {
  FreeHistoryBuffers(Logger);
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Console = Logger->OldConOut;
  UINTN Columns = 0;
  UINTN Rows = 0;
  TRY_STATUS(Console->QueryMode(Console, static_cast<UINTN>(Console->Mode->Mode), &Columns, &Rows));
  if (Columns == 0 || Rows == 0) return EFI_DEVICE_ERROR;
  const UINTN Lines = Rows * Logger->ScreenCount;
  Logger->Buffer = AllocateArray<CHAR16>(Lines * (Columns + 2)).Release();
  Logger->Attributes = AllocateArray<UINT32>(Lines * Columns).Release();
  // If either allocation fails, both are dropped, so testing Buffer alone also vouches for
  // Attributes.
  if (Logger->Buffer == nullptr || Logger->Attributes == nullptr) {
    FreeHistoryBuffers(Logger);
    return EFI_OUT_OF_RESOURCES;
  }
  Logger->BufferSize = Lines * (Columns + 2) * sizeof(CHAR16);
  Logger->AttribSize = Lines * Columns * sizeof(UINT32);
  // BlankLine finds its cells through these sizes and OldestLine, and takes its colour from
  // HistoryMode, so all of them must be set before the loop below.
  Logger->RowsPerScreen = Rows;
  Logger->ColsPerScreen = Columns;
  Logger->OldestLine = 0;
  Logger->HistoryMode = *Console->Mode;
  // Cells never written show as blanks in the colour of the moment, as the
  // cleared screen they stand for does.
  for (UINTN Row = 0; Row < Lines; ++Row) BlankLine(Logger, Row, CurrentAttribute(Logger));
  return EFI_SUCCESS;
}

void AppendToHistory(CONSOLE_LOGGER* Logger, const CHAR16* String) {
  if (Logger->Buffer == nullptr) return;
  for (const CHAR16* Cursor = String; *Cursor != 0; ++Cursor) {
    switch (*Cursor) {
      case CHAR_LINEFEED:
        LineFeed(Logger);
        break;
      case CHAR_CARRIAGE_RETURN:
        Logger->HistoryMode.CursorColumn = 0;
        break;
      case CHAR_BACKSPACE:
        // Backspace only moves the cursor: the cell keeps its character until another is written
        // there, and at column 0 nothing happens.
        if (Logger->HistoryMode.CursorColumn > 0) --Logger->HistoryMode.CursorColumn;
        break;
      default:
        PutCharacter(Logger, *Cursor);
        break;
    }
  }
}

void ClearHistoryScreen(CONSOLE_LOGGER* Logger) {
  if (Logger->Buffer == nullptr) return;
  for (UINTN Row = Logger->HomeStartRow; Row < TotalRows(Logger); ++Row) {
    BlankLine(Logger, Row, CurrentAttribute(Logger));
  }
  // The cleared screen is the one in view: row 0 of the history would be a
  // screen that may long have scrolled away.
  Logger->CurrentStartRow = Logger->HomeStartRow;
  Logger->HistoryMode.CursorColumn = 0;
  Logger->HistoryMode.CursorRow = static_cast<INT32>(Logger->HomeStartRow);
}

// Draws line by line, with one console write for each stretch of equal attributes. The console's
// own attribute is saved first, because PrintRun changes it.
void RedrawFromHistory(CONSOLE_LOGGER* Logger) {
  if (Logger->Buffer == nullptr) return;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Console = Logger->OldConOut;
  const UINTN SavedAttribute = static_cast<UINTN>(Console->Mode->Attribute);
  POOL_PTR<CHAR16> Run = AllocateArray<CHAR16>(Logger->ColsPerScreen + 1);
  if (!Run) return;
  (void)Console->EnableCursor(Console, FALSE);
  (void)Console->SetCursorPosition(Console, 0, 0);
  for (UINTN ScreenRow = 0; ScreenRow < Logger->RowsPerScreen; ++ScreenRow) {
    const UINTN Row = Logger->CurrentStartRow + ScreenRow;
    if (Row >= TotalRows(Logger)) break;
    const CHAR16* Line = TextLine(Logger, Row);
    const UINT32* Cells = AttributeLine(Logger, Row);
    // Writing the very last cell would scroll the console.
    const UINTN End = ScreenRow + 1 == Logger->RowsPerScreen ? Logger->ColsPerScreen - 1 : Logger->ColsPerScreen;
    UINTN Start = 0;
    while (Start < End) {
      // Cells with attributes 7, 7, 7, 14, 14 give two runs, [0, 3) and [3, 5).
      UINTN Stop = Start + 1;
      while (Stop < End && Cells[Stop] == Cells[Start]) ++Stop;
      PrintRun(Logger, Run.Get(), Start, Stop, ScreenRow, Cells[Start], Line);
      Start = Stop;
    }
  }
  (void)Console->SetAttribute(Console, SavedAttribute);
  // A scrolled-back view leaves the cursor hidden, since its place belongs to the live screen.
  // Otherwise the history row becomes a screen row: row 60 with HomeStartRow 50 is screen row 10.
  if (IsHistoryScrolledBack(Logger)) return;
  (void)Console->SetCursorPosition(Console, static_cast<UINTN>(Logger->HistoryMode.CursorColumn),
                                   static_cast<UINTN>(Logger->HistoryMode.CursorRow) - Logger->HomeStartRow);
  (void)Console->EnableCursor(Console, Logger->HistoryMode.CursorVisible);
}

BOOLEAN IsHistoryScrolledBack(const CONSOLE_LOGGER* Logger) {
  return Logger->CurrentStartRow != Logger->HomeStartRow;
}

// With 25 rows a step is 12 lines: from a HomeStartRow of 50, going up shows 38, 26, 14, 2 and
// then 0. At either end nothing is redrawn.
void ScrollHistory(CONSOLE_LOGGER* Logger, BOOLEAN Up) {
  const UINTN Step = Logger->RowsPerScreen / 2;
  UINTN Target = Logger->CurrentStartRow;
  if (Up) {
    Target = Target > Step ? Target - Step : 0;
  } else {
    Target = Target + Step < Logger->HomeStartRow ? Target + Step : Logger->HomeStartRow;
  }
  if (Target == Logger->CurrentStartRow) return;
  Logger->CurrentStartRow = Target;
  (void)Logger->OldConOut->ClearScreen(Logger->OldConOut);
  // The redraw skips the bottom right cell, so without the clearing above it would still show the
  // previous view's character.
  RedrawFromHistory(Logger);
}

void RestoreLiveScreen(CONSOLE_LOGGER* Logger) {
  if (!IsHistoryScrolledBack(Logger)) return;
  (void)Logger->OldConOut->ClearScreen(Logger->OldConOut);
  // Must be set before the redraw, which reads it both to pick the lines and to decide whether the
  // cursor comes back.
  Logger->CurrentStartRow = Logger->HomeStartRow;
  RedrawFromHistory(Logger);
}
