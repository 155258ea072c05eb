// The text editor's document: files read into lines with their breaks and
// written back byte for byte, the edits that split and join lines, cut and
// paste, search and replace, and the window that follows the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/str16.h"
#include "shell/commands/edit/file_buffer.h"

namespace {

// Drives the text editor's buffer functions on literal byte strings and compares what comes out.
// Bytes go in through Load, an edit or a cursor move runs on the shared Buffer, and the result is
// read back through Saved, Lines or the buffer's own position fields. Saved shows the exact bytes
// and Lines shows which break each line carries, so together they catch a break that moved to the
// wrong line. Load must come before anything that uses the cursor, since it installs the lines and
// then resets the view; the table tests call it again for each case.
struct LINE {
  std::string Text;
  LINE_ENDING Ending;
  // Both members take part, so a line with the right text but the wrong break still fails a
  // comparison of whole vectors.
  bool operator==(const LINE&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in LINE's namespace;
// without it a failed comparison would dump the raw bytes of the struct.
void PrintTo(const LINE& Line, std::ostream* Out) { *Out << "{\"" << Line.Text << "\", " << Line.Ending << "}"; }

class TEXT_MODEL_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  // The buffer owns its lines and its name, so both are released here, before the base fixture
  // shuts down. A test that sets FileName therefore leaves the freeing to this method.
  void TearDown() override {
    FreeAllLines(Buffer);
    FreePool(Buffer.FileName);
    Buffer.FileName = nullptr;
    FIRMWARE_TEST::TearDown();
  }

  // The buffer as the editor holds a file of these bytes.
  EFI_STATUS Load(const std::string& Bytes) {
    // Lines from an earlier call go first, which lets one test load several files in turn.
    FreeAllLines(Buffer);
    LIST_ENTRY Lines;
    InitializeListHead(&Lines);
    UINTN Count = 0;
    const EFI_STATUS Status = DecodeTextFile(reinterpret_cast<const UINT8*>(Bytes.data()), Bytes.size(),
                                             &Buffer.FileType, &Lines, &Count);
    // This runs whatever Status says: a refused file gives an empty list and a count of zero, and
    // the step below still leaves the buffer with a line.
    TakeLines(Buffer, &Lines, Count);
    // The cursor needs a line to stand on. The added line is empty and has no break, so an empty
    // file still saves as no bytes at all.
    if (Buffer.LineCount == 0) {
      EXPECT_NE(AppendEmptyLine(Buffer), nullptr);
    }
    Buffer.Status = &Status_;
    // Cleared once the lines are in place, so that a later check of Modified sees the edit under
    // test and not the set-up.
    Buffer.Modified = FALSE;
    ResetView(Buffer);
    return Status;
  }

  std::string Saved() {
    std::string Out;
    // Some saved texts are longer than this: "hi", CR LF, "there" is 9 characters, or 20 bytes
    // with the mark. Output may thus reach the sink in pieces, which append joins in order.
    UINT8 Work[16];
    // The lambda captures nothing, so it converts to a plain function pointer; the output string
    // travels through Context instead.
    const BYTE_SINK Sink = {[](void* Context, const UINT8* Bytes, UINTN Size) {
                              static_cast<std::string*>(Context)->append(reinterpret_cast<const char*>(Bytes), Size);
                              return EFI_SUCCESS;
                            },
                            &Out};
    EXPECT_EQ(EncodeTextFile(Buffer, Work, sizeof(Work), Sink), EFI_SUCCESS);
    return Out;
  }

  std::vector<LINE> Lines() {
    std::vector<LINE> Out;
    for (TEXT_LINE* Line = FirstLine(Buffer); Line != nullptr; Line = NextLine(Buffer, Line)) {
      std::string Text;
      // The cast keeps the low byte alone, so U+2500 reads back as a zero byte. A check of the
      // full character has to look at Line->Text itself.
      for (UINTN I = 0; I < Line->Length; ++I) Text += static_cast<char>(Line->Text[I]);
      Out.push_back({Text, Line->Ending});
    }
    return Out;
  }

  FILE_BUFFER Buffer;
  STATUS_BAR Status_;
};

// The little-endian byte order mark, U+FEFF stored low byte first; the decoder takes a file that
// starts with it as TEXT_FILE_UNICODE.
const std::string BOM = "\xFF\xFE";

// Puts the mark in front and a zero high byte after each character: "ab" becomes FF FE 61 00 62
// 00.
std::string Ucs2(const std::string& Text) {
  std::string Out = BOM;
  for (char C : Text) {
    Out += C;
    Out += '\0';
  }
  return Out;
}

TEST_F(TEXT_MODEL_TEST, FilesSplitAtEachBreakAndSaveBackByteForByte) {
  struct CASE {
    std::string Bytes;
    TEXT_FILE_TYPE Type;
    std::vector<LINE> Lines;
  };
  // A file has one line more than it has breaks, so a break at the very end leaves a last, empty
  // line with LINE_ENDING_NONE; without that line, saving could not tell "a\nb" from "a\nb\n".
  // Strings with a zero byte carry an explicit length, because the literal would otherwise end
  // there, and "\x00" "A" is written in two parts because A would be read as another hex digit.
  const std::vector<CASE> Cases = {
      {"a\r\nb\r\n", TEXT_FILE_ASCII, {{"a", LINE_ENDING_CRLF}, {"b", LINE_ENDING_CRLF}, {"", LINE_ENDING_NONE}}},
      {"a\nb", TEXT_FILE_ASCII, {{"a", LINE_ENDING_LF}, {"b", LINE_ENDING_NONE}}},
      {"a\rb\r", TEXT_FILE_ASCII, {{"a", LINE_ENDING_CR}, {"b", LINE_ENDING_CR}, {"", LINE_ENDING_NONE}}},
      {"a\n\rb", TEXT_FILE_ASCII, {{"a", LINE_ENDING_LFCR}, {"b", LINE_ENDING_NONE}}},
      {"a\r\nb\n\rc\r",
       TEXT_FILE_ASCII,
       {{"a", LINE_ENDING_CRLF}, {"b", LINE_ENDING_LFCR}, {"c", LINE_ENDING_CR}, {"", LINE_ENDING_NONE}}},
      // CR LF CR is a CRLF break and a CR break, with an empty line between.
      {"x\r\n\ry", TEXT_FILE_ASCII, {{"x", LINE_ENDING_CRLF}, {"", LINE_ENDING_CR}, {"y", LINE_ENDING_NONE}}},
      {"", TEXT_FILE_ASCII, {{"", LINE_ENDING_NONE}}},
      {"\xFF", TEXT_FILE_ASCII, {{"\xFF", LINE_ENDING_NONE}}},
      {"\x80\xA9\xFF\r\n\x7F", TEXT_FILE_ASCII, {{"\x80\xA9\xFF", LINE_ENDING_CRLF}, {"\x7F", LINE_ENDING_NONE}}},
      // A big-endian mark is no mark: the file is read as bytes.
      {std::string("\xFE\xFF\x00h", 4), TEXT_FILE_ASCII, {{std::string("\xFE\xFF\x00h", 4), LINE_ENDING_NONE}}},
      {Ucs2("hi\r\nthere"), TEXT_FILE_UNICODE, {{"hi", LINE_ENDING_CRLF}, {"there", LINE_ENDING_NONE}}},
      {Ucs2("\n\n"), TEXT_FILE_UNICODE, {{"", LINE_ENDING_LF}, {"", LINE_ENDING_LF}, {"", LINE_ENDING_NONE}}},
      {BOM, TEXT_FILE_UNICODE, {{"", LINE_ENDING_NONE}}},
      {BOM + std::string("\x00\x25\x41\x00", 4), TEXT_FILE_UNICODE, {{std::string("\x00" "A", 2), LINE_ENDING_NONE}}},
  };
  for (const CASE& Case : Cases) {
    ASSERT_EQ(Load(Case.Bytes), EFI_SUCCESS);
    EXPECT_EQ(Buffer.FileType, Case.Type) << Case.Bytes;
    EXPECT_EQ(Lines(), Case.Lines) << Case.Bytes;
    EXPECT_EQ(Saved(), Case.Bytes);
  }
  // U+2500 keeps both its bytes.
  ASSERT_EQ(Load(BOM + std::string("\x00\x25", 2)), EFI_SUCCESS);
  EXPECT_EQ(Buffer.CurrentLine->Text[0], 0x2500);
}

TEST_F(TEXT_MODEL_TEST, AMarkWithAnOddSizeIsRefusedAndLeavesNoLines) {
  LIST_ENTRY Lines;
  InitializeListHead(&Lines);
  // Starts nonzero, so the zero expected below must have been written by the decoder.
  UINTN Count = 7;
  TEXT_FILE_TYPE Type = TEXT_FILE_ASCII;
  // The mark announces two-byte characters, but a single byte follows it, so the last character
  // has no second half.
  const UINT8 Odd[] = {0xFF, 0xFE, 0x41};
  EXPECT_EQ(DecodeTextFile(Odd, sizeof(Odd), &Type, &Lines, &Count), EFI_COMPROMISED_DATA);
  EXPECT_TRUE(IsListEmpty(&Lines));
  EXPECT_EQ(Count, 0u);
}

TEST_F(TEXT_MODEL_TEST, SavingAReadOnlyFileUnderItsOwnNameIsRefused) {
  ASSERT_EQ(Load("text"), EFI_SUCCESS);
  // A pool copy and not the literal, because TearDown passes the name to FreePool.
  Buffer.FileName = StrDup(u"fs0:\\locked.txt");
  Buffer.ReadOnly = TRUE;
  // Unchanged: nothing to write, and nothing fails.
  EXPECT_EQ(SaveTextFile(Buffer, Buffer.FileName), EFI_SUCCESS);
  // Changed: refused, so that exit-with-save does not leave as if it had saved.
  Buffer.Modified = TRUE;
  EXPECT_EQ(SaveTextFile(Buffer, Buffer.FileName), EFI_ACCESS_DENIED);
  // The refusal keeps the mark of unsaved changes, so the edits are not taken for saved ones.
  EXPECT_TRUE(Buffer.Modified);
}

TEST_F(TEXT_MODEL_TEST, SwitchingTheTypeWritesTheOtherEncoding) {
  ASSERT_EQ(Load("ab\n"), EFI_SUCCESS);
  SwitchFileType(Buffer);
  EXPECT_TRUE(Buffer.Modified);
  EXPECT_EQ(Saved(), Ucs2("ab\n"));
  SwitchFileType(Buffer);
  EXPECT_EQ(Saved(), "ab\n");
  // Two switches have brought the type back to ASCII; on a read-only buffer the third one must
  // leave it there.
  Buffer.ReadOnly = TRUE;
  SwitchFileType(Buffer);
  EXPECT_EQ(Buffer.FileType, TEXT_FILE_ASCII);
}

// Each edit starts on "abcd" CRLF "ef" LF "gh", the cursor placed first.
TEST_F(TEXT_MODEL_TEST, EditsKeepTheBreaksWhereTheTextKeepsThem) {
  struct CASE {
    const char* Name;
    UINTN Row;
    UINTN Column;
    // The edits share this signature, so a row can name the function itself.
    EFI_STATUS (*Edit)(FILE_BUFFER& Buffer);
    std::string Saved;
    // Rows and columns count from one, and the column after the last character is a valid place.
    // Backspace at {3, 1} joins "gh" to "ef" and lands on {2, 3}, just after the two characters of
    // "ef".
    EDITOR_POSITION Cursor;
  };
  const CASE Cases[] = {
      // A line split in the middle: both halves break as the line did.
      {"split", 1, 3, SplitLine, "ab\r\ncd\r\nef\ngh", {2, 1}},
      // Splitting the last line: the new line breaks as the one above it.
      {"split at the end", 3, 3, SplitLine, "abcd\r\nef\ngh\n", {4, 1}},
      // Deleting a break joins the lines; the break left is the one after
      // the joined text.
      {"delete at a line's end", 1, 5, DeleteForward, "abcdef\ngh", {1, 5}},
      {"backspace at a line's start", 3, 1, Backspace, "abcd\r\nefgh", {2, 3}},
      {"backspace in a line", 1, 3, Backspace, "acd\r\nef\ngh", {1, 2}},
      {"delete in a line", 2, 1, DeleteForward, "abcd\r\nf\ngh", {2, 1}},
      {"delete at the file's end", 3, 3, DeleteForward, "abcd\r\nef\ngh", {3, 3}},
      {"backspace at the file's start", 1, 1, Backspace, "abcd\r\nef\ngh", {1, 1}},
  };
  for (const CASE& Case : Cases) {
    ASSERT_EQ(Load("abcd\r\nef\ngh"), EFI_SUCCESS);
    MoveCursorTo(Buffer, Case.Row, Case.Column);
    ASSERT_EQ(Case.Edit(Buffer), EFI_SUCCESS) << Case.Name;
    EXPECT_EQ(Saved(), Case.Saved) << Case.Name;
    EXPECT_EQ(Buffer.FilePosition, Case.Cursor) << Case.Name;
    // LineCount is kept apart from the list, so it is compared with the lines actually linked
    // after each split or join.
    EXPECT_EQ(Buffer.LineCount, Lines().size()) << Case.Name;
    // The two edits at the ends of the file succeed without changing a byte, and they must not
    // mark the buffer as modified.
    EXPECT_EQ(Buffer.Modified, Case.Saved != "abcd\r\nef\ngh") << Case.Name;
  }
}

TEST_F(TEXT_MODEL_TEST, TypingInsertsOrOverwritesAndGrowsEightAtATime) {
  ASSERT_EQ(Load("ab"), EFI_SUCCESS);
  MoveCursorTo(Buffer, 1, 2);
  // Cleared so that the check at the end sees what typing asked for and not what loading or moving
  // left behind.
  Buffer.Redraw = REDRAW_NOTHING;
  ASSERT_EQ(InsertCharacter(Buffer, u'X'), EFI_SUCCESS);
  // Two loaded characters plus one growth step of eight.
  EXPECT_EQ(Buffer.CurrentLine->Capacity, 10u);
  // From here typing replaces: "aXb" with the cursor on column 3 becomes "aXY", then Z is added on
  // column 4 and the cursor ends on column 5.
  ToggleInsertMode(Buffer);
  ASSERT_EQ(InsertCharacter(Buffer, u'Y'), EFI_SUCCESS);
  // At the end of the line overwriting appends.
  ASSERT_EQ(InsertCharacter(Buffer, u'Z'), EFI_SUCCESS);
  EXPECT_EQ(Saved(), "aXYZ");
  EXPECT_EQ(Buffer.FilePosition.Column, 5u);
  EXPECT_EQ(Buffer.Redraw, REDRAW_LINE);
}

TEST_F(TEXT_MODEL_TEST, CutLinesCarryTheirBreakAndALineAlwaysRemains) {
  ASSERT_EQ(Load("a\nb\r\nc"), EFI_SUCCESS);
  MoveCursorTo(Buffer, 2, 2);
  // Starts as a failure, so the success read further down must come from CutCurrentLine.
  EFI_STATUS Status = EFI_NOT_READY;
  // The cut line leaves the buffer and belongs to the caller, who has to free it with FreeLine.
  TEXT_LINE* Cut = CutCurrentLine(Buffer, &Status);
  ASSERT_NE(Cut, nullptr);
  EXPECT_EQ(Cut->Ending, LINE_ENDING_CRLF);
  EXPECT_EQ(Buffer.FilePosition, (EDITOR_POSITION{2, 1}));
  MoveCursorTo(Buffer, 1, 1);
  // Pasting inserts a copy above the cursor's line. The same cut line can be pasted twice and then
  // freed, and the buffer still saves both copies.
  ASSERT_EQ(PasteLine(Buffer, *Cut), EFI_SUCCESS);
  ASSERT_EQ(PasteLine(Buffer, *Cut), EFI_SUCCESS);
  FreeLine(Cut);
  EXPECT_EQ(Saved(), "b\r\nb\r\na\nc");

  // The only line: cut when it holds text (an empty one stays), refused
  // when it is empty.
  ASSERT_EQ(Load("only"), EFI_SUCCESS);
  Cut = CutCurrentLine(Buffer, &Status);
  ASSERT_NE(Cut, nullptr);
  FreeLine(Cut);
  EXPECT_EQ(Lines(), (std::vector<LINE>{{"", LINE_ENDING_NONE}}));
  Buffer.Modified = FALSE;
  // A null result alone does not mean failure: with EFI_SUCCESS it says that there was nothing to
  // cut.
  EXPECT_EQ(CutCurrentLine(Buffer, &Status), nullptr);
  EXPECT_EQ(Status, EFI_SUCCESS);
  EXPECT_FALSE(Buffer.Modified);
}

TEST_F(TEXT_MODEL_TEST, SearchGoesForwardFromTheCursorWithoutWrapping) {
  ASSERT_EQ(Load("one two one\nthree one\nend"), EFI_SUCCESS);
  // Column 2 lies past the start of the first "one", so the next match is the one on column 9.
  MoveCursorTo(Buffer, 1, 2);
  ASSERT_EQ(SearchForward(Buffer, u"one", 0), EFI_SUCCESS);
  EXPECT_EQ(Buffer.FilePosition, (EDITOR_POSITION{1, 9}));
  // The match under the cursor is found again without an offset.
  ASSERT_EQ(SearchForward(Buffer, u"one", 0), EFI_SUCCESS);
  EXPECT_EQ(Buffer.FilePosition, (EDITOR_POSITION{1, 9}));
  // The offset moves the start past the match under the cursor: 9 + 3 is column 12, the end of the
  // first line, so the search goes on in the second.
  ASSERT_EQ(SearchForward(Buffer, u"one", 3), EFI_SUCCESS);
  EXPECT_EQ(Buffer.FilePosition, (EDITOR_POSITION{2, 7}));
  EXPECT_EQ(SearchForward(Buffer, u"one", 3), EFI_NOT_FOUND);
  EXPECT_EQ(Buffer.FilePosition, (EDITOR_POSITION{2, 7}));
  // Case counts.
  MoveCursorTo(Buffer, 1, 1);
  EXPECT_EQ(SearchForward(Buffer, u"ONE", 0), EFI_NOT_FOUND);
}

TEST_F(TEXT_MODEL_TEST, ReplaceAllResumesAfterWhatItPutIn) {
  struct CASE {
    const char* Text;
    const CHAR16* Find;
    const CHAR16* Replacement;
    // Both where the replacing starts and where the cursor must stand afterwards.
    UINTN Column;
    const char* Saved;
    UINTN Count;
  };
  // In the last case the first "a" becomes "aa" and the search resumes on column 3, at the second
  // original "a". That gives four characters from two replacements, where searching the new text
  // again would never end.
  const CASE Cases[] = {
      // An empty replacement removes every occurrence, adjacent ones too.
      {"aaXaa\naa", u"a", u"", 1, "X\n", 6},
      // From the cursor on: what is left of it stays.
      {"abab\nab", u"ab", u"x", 3, "abx\nx", 2},
      // A replacement holding the text is not searched again.
      {"aa", u"a", u"aa", 1, "aaaa", 2},
  };
  for (const CASE& Case : Cases) {
    ASSERT_EQ(Load(Case.Text), EFI_SUCCESS);
    MoveCursorTo(Buffer, 1, Case.Column);
    UINTN Count = 0;
    ASSERT_EQ(ReplaceAll(Buffer, Case.Find, Case.Replacement, &Count), EFI_SUCCESS);
    EXPECT_EQ(Saved(), Case.Saved) << Case.Text;
    EXPECT_EQ(Count, Case.Count) << Case.Text;
    EXPECT_EQ(Buffer.FilePosition, (EDITOR_POSITION{1, Case.Column})) << Case.Text;
  }
}

TEST_F(TEXT_MODEL_TEST, TheWindowFollowsTheCursor) {
  std::string Text;
  for (int Line = 1; Line <= 60; ++Line) Text += std::string(Line == 5 ? 100 : 3, 'x') + "\n";
  // 25 rows give 23 text rows; 80 columns.
  struct CASE {
    const char* Name;
    void (*Move)(FILE_BUFFER& Buffer);
    EDITOR_POSITION File;
    // Text begins on the second screen row, so file row 1 shows on display row 2.
    EDITOR_POSITION Display;
    // The file position shown in the window's top left corner.
    EDITOR_POSITION Low;
  };
  const CASE Cases[] = {
      {"down past the last row scrolls one line",
       [](FILE_BUFFER& B) {
         MoveCursorTo(B, 23, 1);
         CursorDown(B);
       },
       {24, 1},
       {24, 1},
       {2, 1}},
      {"a far jump keeps the cursor's screen row", [](FILE_BUFFER& B) { MoveCursorTo(B, 40, 2); }, {40, 2}, {2, 2}, {40, 1}},
      {"page down", PageDown, {24, 1}, {2, 1}, {24, 1}},
      {"page down then page up",
       [](FILE_BUFFER& B) {
         PageDown(B);
         PageUp(B);
       },
       {1, 1},
       {2, 1},
       {1, 1}},
      {"page down past the end stops on the last line",
       [](FILE_BUFFER& B) {
         // The jump puts row 50 at the top of the window. A page of 23 rows would reach 73, so the
         // cursor stops on 61, shown on row 61 - 50 + 2 = 13.
         MoveCursorTo(B, 50, 1);
         PageDown(B);
       },
       {61, 1},
       {13, 1},
       {50, 1}},
      {"up above the window",
       [](FILE_BUFFER& B) {
         // Row 40 becomes the top row, and 45 is already visible on screen row 7. Row 38 lies
         // above the window and keeps that screen row, so the top becomes 38 - 7 + 2 = 33.
         MoveCursorTo(B, 40, 1);
         MoveCursorTo(B, 45, 1);
         MoveCursorTo(B, 38, 1);
       },
       {38, 1},
       {7, 1},
       {33, 1}},
      {"right past the last column scrolls sideways",
       [](FILE_BUFFER& B) {
         MoveCursorTo(B, 5, 80);
         CursorRight(B);
       },
       {5, 81},
       {6, 80},
       {1, 2}},
      {"end of a long line, then home",
       [](FILE_BUFFER& B) {
         MoveCursorTo(B, 5, 1);
         // End stands on column 101, past the 100 characters, and scrolls the window sideways;
         // Home has to scroll it back.
         CursorEnd(B);
         CursorHome(B);
       },
       {5, 1},
       {6, 1},
       {1, 1}},
      {"down onto a shorter line", [](FILE_BUFFER& B) {
         MoveCursorTo(B, 5, 50);
         CursorDown(B);
       }, {6, 4}, {7, 4}, {1, 1}},
      {"left at a line's start goes to the end of the one above", [](FILE_BUFFER& B) {
         MoveCursorTo(B, 3, 1);
         CursorLeft(B);
       }, {2, 4}, {3, 4}, {1, 1}},
      {"right at a line's end goes to the next", [](FILE_BUFFER& B) {
         MoveCursorTo(B, 3, 4);
         CursorRight(B);
       }, {4, 1}, {5, 1}, {1, 1}},
  };
  for (const CASE& Case : Cases) {
    ASSERT_EQ(Load(Text), EFI_SUCCESS);
    Case.Move(Buffer);
    EXPECT_EQ(Buffer.FilePosition, Case.File) << Case.Name;
    EXPECT_EQ(Buffer.DisplayPosition, Case.Display) << Case.Name;
    EXPECT_EQ(Buffer.LowVisible, Case.Low) << Case.Name;
    EXPECT_EQ(Buffer.CurrentLine, LineAtOffset(Buffer, 0)) << Case.Name;
    // The invariants tie the cursor, the window and the line together.
    UINTN Row = 1;
    // CurrentLine is a pointer held beside the row number, so the row is counted again from the
    // head of the list to show that both name the same line.
    for (TEXT_LINE* Line = FirstLine(Buffer); Line != Buffer.CurrentLine; Line = NextLine(Buffer, Line)) ++Row;
    EXPECT_EQ(Row, Buffer.FilePosition.Row) << Case.Name;
    EXPECT_EQ(Buffer.DisplayPosition.Row, Buffer.FilePosition.Row - Buffer.LowVisible.Row + 2) << Case.Name;
    EXPECT_EQ(Buffer.DisplayPosition.Column, Buffer.FilePosition.Column - Buffer.LowVisible.Column + 1) << Case.Name;
  }
}

}  // namespace
