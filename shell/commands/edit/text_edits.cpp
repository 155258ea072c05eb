/*
 * Changes the text of a FILE_BUFFER at the cursor, by character, by whole line or by replacing a
 * stretch of one line. An edit that needs memory gets it before it alters any text, then updates
 * the line list and LineCount, sets Modified, raises the pending redraw and places the cursor.
 * Columns are 1-based while Text is indexed from 0, hence the repeated Column - 1.
 */
#include "platform/runtime/str16.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/edit/file_buffer.h"

namespace {

// Typing grows a line this many characters at a time.
constexpr UINTN TYPING_GROWTH = 8;

// Only ever raises the pending redraw, so a one-line edit cannot shrink a REDRAW_AREA still
// waiting to be drawn. This relies on the REDRAW values growing with the area they cover.
void MarkRedraw(FILE_BUFFER& Buffer, REDRAW Redraw) {
  if (Redraw > Buffer.Redraw) Buffer.Redraw = Redraw;
}

// Index + Count must not exceed Length, or the unsigned count of characters to move wraps.
// Removing 1 at index 1 of "abcd" moves the 2 characters "cd" down and leaves "acd".
void RemoveCharacters(TEXT_LINE* Line, UINTN Index, UINTN Count) {
  CopyMem(&Line->Text[Index], &Line->Text[Index + Count], (Line->Length - Index - Count) * sizeof(CHAR16));
  Line->Length -= Count;
  Line->Text[Line->Length] = 0;
}

// Line takes the text of the line below it and, with it, the break that
// follows that text now: the one that went is Line's own.
EFI_STATUS JoinNextLine(FILE_BUFFER& Buffer, TEXT_LINE* Line, TEXT_LINE* Below) {
  const UINTN Joined = Line->Length + Below->Length;
  // Growing comes first: if it fails, both lines and the list are still as they were.
  if (Joined > Line->Capacity) TRY_STATUS(GrowLine(Line, Joined));
  CopyMem(&Line->Text[Line->Length], Below->Text, Below->Length * sizeof(CHAR16));
  Line->Length = Joined;
  Line->Text[Joined] = 0;
  Line->Ending = Below->Ending;
  RemoveEntryList(&Below->Link);
  FreeLine(Below);
  --Buffer.LineCount;
  Buffer.Modified = TRUE;
  MarkRedraw(Buffer, REDRAW_AREA);
  return EFI_SUCCESS;
}

}  // namespace

// Overwrites only when insert mode is off and a character lies under the cursor; at the end of the
// line both modes append.
EFI_STATUS InsertCharacter(FILE_BUFFER& Buffer, CHAR16 Char) {
  TEXT_LINE* Line = Buffer.CurrentLine;
  const UINTN Index = Buffer.FilePosition.Column - 1;
  if (!Buffer.InsertMode && Index < Line->Length) {
    Line->Text[Index] = Char;
  } else {
    // Capacity does not count the terminating 0, so a line with Length equal to Capacity is full
    // and has to grow before the tail shifts right.
    if (Line->Length == Line->Capacity) TRY_STATUS(GrowLine(Line, Line->Capacity + TYPING_GROWTH));
    CopyMem(&Line->Text[Index + 1], &Line->Text[Index], (Line->Length - Index) * sizeof(CHAR16));
    Line->Text[Index] = Char;
    Line->Text[++Line->Length] = 0;
  }
  Buffer.Modified = TRUE;
  MarkRedraw(Buffer, REDRAW_LINE);
  CursorRight(Buffer);
  return EFI_SUCCESS;
}

// With "abcd" and the cursor at column 3, Index is 2: the line keeps "ab" and "cd" moves to a new
// line below. The old line keeps its break, and the new one has LINE_ENDING_NONE, which
// EncodeTextFile resolves when saving.
EFI_STATUS SplitLine(FILE_BUFFER& Buffer) {
  TEXT_LINE* Line = Buffer.CurrentLine;
  const UINTN Index = Buffer.FilePosition.Column - 1;
  TEXT_LINE* Rest = NewLine(&Line->Text[Index], Line->Length - Index, LINE_ENDING_NONE);
  if (Rest == nullptr) return EFI_OUT_OF_RESOURCES;
  Line->Length = Index;
  Line->Text[Index] = 0;
  InsertHeadList(&Line->Link, &Rest->Link);
  ++Buffer.LineCount;
  Buffer.Modified = TRUE;
  MarkRedraw(Buffer, REDRAW_AREA);
  MoveCursorTo(Buffer, Buffer.FilePosition.Row + 1, 1);
  return EFI_SUCCESS;
}

EFI_STATUS Backspace(FILE_BUFFER& Buffer) {
  TEXT_LINE* Line = Buffer.CurrentLine;
  const EDITOR_POSITION At = Buffer.FilePosition;
  if (At.Column > 1) {
    // The character before the cursor is at Column - 2: at column 3 that is Text[1].
    RemoveCharacters(Line, At.Column - 2, 1);
    Buffer.Modified = TRUE;
    MarkRedraw(Buffer, REDRAW_LINE);
    CursorLeft(Buffer);
    return EFI_SUCCESS;
  }
  TEXT_LINE* Above = PreviousLine(Buffer, Line);
  // At the very start of the text there is nothing to remove, which counts as success and leaves
  // Modified alone.
  if (Above == nullptr) return EFI_SUCCESS;
  // The cursor goes first: the line it is on is about to be freed.
  MoveCursorTo(Buffer, At.Row - 1, Above->Length + 1);
  return JoinNextLine(Buffer, Above, Line);
}

EFI_STATUS DeleteForward(FILE_BUFFER& Buffer) {
  TEXT_LINE* Line = Buffer.CurrentLine;
  const UINTN Index = Buffer.FilePosition.Column - 1;
  if (Index < Line->Length) {
    RemoveCharacters(Line, Index, 1);
    Buffer.Modified = TRUE;
    MarkRedraw(Buffer, REDRAW_LINE);
    return EFI_SUCCESS;
  }
  TEXT_LINE* Below = NextLine(Buffer, Line);
  // At the end of a line the break goes instead, by joining the line below; at the end of the text
  // nothing happens.
  return Below == nullptr ? EFI_SUCCESS : JoinNextLine(Buffer, Line, Below);
}

void ToggleInsertMode(FILE_BUFFER& Buffer) { Buffer.InsertMode = Buffer.InsertMode ? FALSE : TRUE; }

// Unlinks the current line and hands it to the caller, who then owns it. A nullptr with
// EFI_SUCCESS in Status means there was nothing to cut; with EFI_OUT_OF_RESOURCES the text is
// unchanged.
TEXT_LINE* CutCurrentLine(FILE_BUFFER& Buffer, EFI_STATUS* Status) {
  *Status = EFI_SUCCESS;
  TEXT_LINE* Line = Buffer.CurrentLine;
  if (NextLine(Buffer, Line) == nullptr) {
    if (Line->Length == 0) {
      Buffer.Status->Show(STR_EDIT_NOTHING_TO_CUT.Id);
      return nullptr;
    }
    // A line must remain.
    if (AppendEmptyLine(Buffer) == nullptr) {
      *Status = EFI_OUT_OF_RESOURCES;
      return nullptr;
    }
  }
  // The line below is looked up while Line is still linked. It moves up into the same row, so the
  // row number stays.
  Buffer.CurrentLine = NextLine(Buffer, Line);
  RemoveEntryList(&Line->Link);
  --Buffer.LineCount;
  Buffer.Modified = TRUE;
  MarkRedraw(Buffer, REDRAW_AREA);
  MoveCursorTo(Buffer, Buffer.FilePosition.Row, 1);
  return Line;
}

// Inserts a copy above the current line, so the caller keeps Line and can paste it again. The copy
// takes over the cursor's row, and the old current line moves down by one.
EFI_STATUS PasteLine(FILE_BUFFER& Buffer, const TEXT_LINE& Line) {
  TEXT_LINE* Copy = NewLine(Line.Text, Line.Length, Line.Ending);
  if (Copy == nullptr) return EFI_OUT_OF_RESOURCES;
  InsertBeforeEntry(&Buffer.CurrentLine->Link, &Copy->Link);
  ++Buffer.LineCount;
  Buffer.CurrentLine = Copy;
  Buffer.Modified = TRUE;
  MarkRedraw(Buffer, REDRAW_AREA);
  MoveCursorTo(Buffer, Buffer.FilePosition.Row, 1);
  return EFI_SUCCESS;
}

// Column is 1-based, and the Length characters from there must lie within the line. In "a cat
// sat", replacing 3 characters at column 3 with "horse" gives Index 2 and NewLength 9 - 3 + 5 =
// 11.
EFI_STATUS ReplaceInLine(FILE_BUFFER& Buffer, TEXT_LINE* Line, UINTN Column, UINTN Length, const CHAR16* Replacement) {
  const UINTN Index = Column - 1;
  const UINTN Inserted = StrLen(Replacement);
  const UINTN NewLength = Line->Length - Length + Inserted;
  if (NewLength > Line->Capacity) TRY_STATUS(GrowLine(Line, NewLength));
  // The tail moves before the replacement is written, which could otherwise overwrite it: in that
  // example " sat" goes from index 5 to 7.
  CopyMem(&Line->Text[Index + Inserted], &Line->Text[Index + Length], (Line->Length - Index - Length) * sizeof(CHAR16));
  CopyMem(&Line->Text[Index], Replacement, Inserted * sizeof(CHAR16));
  Line->Length = NewLength;
  Line->Text[NewLength] = 0;
  Buffer.Modified = TRUE;
  MarkRedraw(Buffer, Line == Buffer.CurrentLine ? REDRAW_LINE : REDRAW_AREA);
  return EFI_SUCCESS;
}

// Converts nothing in memory: EncodeTextFile looks at FileType when the file is saved, so Modified
// is set to make that save happen.
void SwitchFileType(FILE_BUFFER& Buffer) {
  if (Buffer.ReadOnly) {
    Buffer.Status->Show(STR_EDIT_READ_ONLY_NOT_MODIFIED.Id);
    return;
  }
  Buffer.FileType = Buffer.FileType == TEXT_FILE_ASCII ? TEXT_FILE_UNICODE : TEXT_FILE_ASCII;
  Buffer.Modified = TRUE;
}
