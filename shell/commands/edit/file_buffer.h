// The text editor's document: the file as a list of lines, each with the line
// break that followed it in the file, the cursor and the window over it, and
// the editing operations the keys call. One buffer edits one file.
//
// While the editor runs the list holds at least one line, CurrentLine is line
// number FilePosition.Row, 1 <= FilePosition.Column <= CurrentLine->Length + 1,
// and DisplayPosition = FilePosition - LowVisible + (2, 1): the first text row
// is screen row 2.
#pragma once

#include "platform/runtime/list.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "shell/commands/edit/editor_pointer.h"
#include "shell/commands/edit/status_bar.h"

enum LINE_ENDING : UINT32 {
  // No break was read (the file's last line), or the line was made here.
  LINE_ENDING_NONE = 0,
  LINE_ENDING_LF = 1,
  LINE_ENDING_CR = 2,
  LINE_ENDING_CRLF = 3,
  LINE_ENDING_LFCR = 4,
};

enum TEXT_FILE_TYPE : UINT32 {
  TEXT_FILE_ASCII = 1,
  TEXT_FILE_UNICODE = 2,
};

// "eell" in the low 32 bits: a tag that marks a line record.
constexpr UINT64 TEXT_LINE_TAG = 0x6C6C6565;

struct TEXT_LINE {
  UINT64 Tag;
  // Capacity + 1 characters of pool memory, terminated at Text[Length]; no
  // line-break characters are stored.
  CHAR16* Text;
  UINTN Length;
  UINTN Capacity;
  LINE_ENDING Ending;
  LIST_ENTRY Link;
};

// What a change leaves for the screen to redraw.
enum REDRAW : UINT32 {
  REDRAW_NOTHING = 0,
  REDRAW_LINE = 1,
  REDRAW_AREA = 2,
};

struct FILE_BUFFER {
  // Owned pool string.
  CHAR16* FileName = nullptr;
  // Bumped whenever FileName changes, so the title knows to redraw.
  UINTN FileNameGeneration = 0;
  TEXT_FILE_TYPE FileType = TEXT_FILE_UNICODE;
  LIST_ENTRY Lines = {&Lines, &Lines};
  UINTN LineCount = 0;
  EDITOR_POSITION DisplayPosition = {2, 1};
  EDITOR_POSITION FilePosition = {1, 1};
  EDITOR_POSITION MousePosition = {2, 1};
  // File line on the first text row, and file column in the first screen
  // column.
  EDITOR_POSITION LowVisible = {1, 1};
  BOOLEAN Modified = FALSE;
  BOOLEAN InsertMode = TRUE;
  BOOLEAN ReadOnly = FALSE;
  TEXT_LINE* CurrentLine = nullptr;
  REDRAW Redraw = REDRAW_NOTHING;
  // The screen the window is measured on (R rows, C columns).
  UINTN ScreenRows = 25;
  UINTN ScreenColumns = 80;
  // Where the operations' messages go.
  STATUS_BAR* Status = nullptr;

  FILE_BUFFER() = default;
  FILE_BUFFER(const FILE_BUFFER&) = delete;
  FILE_BUFFER& operator=(const FILE_BUFFER&) = delete;
  ~FILE_BUFFER();
  UINTN TextRows() const { return ScreenRows - 2; }
};

// --- lines (file_buffer.cpp) ---------------------------------------------

TEXT_LINE* LineOf(LIST_ENTRY* Link);
TEXT_LINE* FirstLine(FILE_BUFFER& Buffer);
// The line after / before Line; nullptr past either end.
TEXT_LINE* NextLine(FILE_BUFFER& Buffer, TEXT_LINE* Line);
TEXT_LINE* PreviousLine(FILE_BUFFER& Buffer, TEXT_LINE* Line);
// The line Count lines below (Count > 0) or above CurrentLine; nullptr past
// the list's ends.
TEXT_LINE* LineAtOffset(FILE_BUFFER& Buffer, INTN Count);

// A line of Length characters of Text (nullptr: characters the caller fills
// in), Capacity = Length, not in any list; nullptr when memory runs out.
// FreeLine frees it.
TEXT_LINE* NewLine(const CHAR16* Text, UINTN Length, LINE_ENDING Ending);
void FreeLine(TEXT_LINE* Line);
// Room for Needed characters (and the terminator); EFI_OUT_OF_RESOURCES
// leaves the line as it was.
EFI_STATUS GrowLine(TEXT_LINE* Line, UINTN Needed);

// An empty line at the end; nullptr when memory runs out.
TEXT_LINE* AppendEmptyLine(FILE_BUFFER& Buffer);
void FreeAllLines(FILE_BUFFER& Buffer);
// Replaces the lines with those of Lines (emptied), counting Count.
void TakeLines(FILE_BUFFER& Buffer, LIST_ENTRY* Lines, UINTN Count);

// Replaces FileName with a copy of Name when the name rules accept it.
void SetBufferFileName(FILE_BUFFER& Buffer, const CHAR16* Name);
// The window and cursor at the start of the file, the whole area to draw.
void ResetView(FILE_BUFFER& Buffer);

// --- the cursor (cursor_moves.cpp) -----------------------------------------

// Moves the cursor to file line Row, column Column (both valid) and scrolls
// the window so that it stays on the screen.
void MoveCursorTo(FILE_BUFFER& Buffer, UINTN Row, UINTN Column);
void CursorLeft(FILE_BUFFER& Buffer);
void CursorRight(FILE_BUFFER& Buffer);
void CursorUp(FILE_BUFFER& Buffer);
void CursorDown(FILE_BUFFER& Buffer);
void CursorHome(FILE_BUFFER& Buffer);
void CursorEnd(FILE_BUFFER& Buffer);
void PageUp(FILE_BUFFER& Buffer);
void PageDown(FILE_BUFFER& Buffer);

// --- editing (text_edits.cpp) ----------------------------------------------

// Each returns EFI_OUT_OF_RESOURCES when memory runs out and leaves the text
// as it was then; every change sets Modified.
EFI_STATUS InsertCharacter(FILE_BUFFER& Buffer, CHAR16 Char);
EFI_STATUS Backspace(FILE_BUFFER& Buffer);
EFI_STATUS DeleteForward(FILE_BUFFER& Buffer);
EFI_STATUS SplitLine(FILE_BUFFER& Buffer);
void ToggleInsertMode(FILE_BUFFER& Buffer);
// Unlinks the current line and hands it to the caller (FreeLine); nullptr
// with "Nothing to Cut" for the last line when it is empty, or when memory
// runs out (*Status says which).
TEXT_LINE* CutCurrentLine(FILE_BUFFER& Buffer, EFI_STATUS* Status);
// A copy of Line above the current line, which it becomes.
EFI_STATUS PasteLine(FILE_BUFFER& Buffer, const TEXT_LINE& Line);
// Replaces Length characters at Column (1-based) of Line with Replacement.
EFI_STATUS ReplaceInLine(FILE_BUFFER& Buffer, TEXT_LINE* Line, UINTN Column, UINTN Length,
                         const CHAR16* Replacement);
void SwitchFileType(FILE_BUFFER& Buffer);

// --- search (text_search.cpp) ------------------------------------------------

// Moves the cursor to the next occurrence of Text (case-sensitive) from
// Offset characters right of the cursor, then in later lines from their
// start; EFI_NOT_FOUND leaves the cursor.
EFI_STATUS SearchForward(FILE_BUFFER& Buffer, const CHAR16* Text, UINTN Offset);
// Replaces every occurrence of Text from the cursor to the end of the file,
// the cursor staying where it is; the number replaced in *Count.
EFI_STATUS ReplaceAll(FILE_BUFFER& Buffer, const CHAR16* Text, const CHAR16* Replacement, UINTN* Count);
// The first occurrence of Text in Line from index From, or -1.
INTN FindInLine(const TEXT_LINE& Line, UINTN From, const CHAR16* Text, UINTN TextLength);

// --- files (text_file_read.cpp, text_file_save.cpp) ---------------------------

// Loads Name into the buffer with the "%d Lines Read" message. A failure
// leaves the buffer as it was and has set its message.
EFI_STATUS ReadTextFile(FILE_BUFFER& Buffer, const CHAR16* Name);
// The lines of a file's Size bytes, appended to Lines (a list head) and
// counted in *Count, and the file's type: UCS-2 after a byte-order mark,
// else ASCII (a byte a character, 0x80-0xFF too). A mark with an odd size
// gives EFI_COMPROMISED_DATA and no lines.
EFI_STATUS DecodeTextFile(const UINT8* Bytes, UINTN Size, TEXT_FILE_TYPE* Type, LIST_ENTRY* Lines, UINTN* Count);

// Where encoded bytes go, a work buffer full at a time.
struct BYTE_SINK {
  EFI_STATUS (*Write)(void* Context, const UINT8* Bytes, UINTN Size);
  void* Context;
};
// The buffer's lines as the file holds them: in its type (UCS-2 after a
// byte-order mark), each line followed by its own break, a line made here
// by the break of the line before it (CR LF for the first), the last line
// by none. Work (WorkSize bytes, at least 16) collects the bytes.
EFI_STATUS EncodeTextFile(FILE_BUFFER& Buffer, UINT8* Work, UINTN WorkSize, const BYTE_SINK& Sink);
// Writes the buffer to Name; the old file stays whole until the new one is
// complete. Sets a message either way.
EFI_STATUS SaveTextFile(FILE_BUFFER& Buffer, const CHAR16* Name);
