/*
 * Keeps the editor's text as a circular list of separately allocated lines whose head sits in the
 * buffer, and walks, grows, replaces and frees those lines. The list owns its lines, and LineCount
 * has to change with it. Replacing the lines leaves CurrentLine null, so ResetView must run after
 * TakeLines before anything uses the cursor.
 */
#include "shell/commands/edit/file_buffer.h"

#include "platform/runtime/str16.h"
#include "shell/commands/edit/editor_files.h"

FILE_BUFFER::~FILE_BUFFER() {
  FreeAllLines(*this);
  FreePool(FileName);
}

TEXT_LINE* LineOf(LIST_ENTRY* Link) { return BASE_CR(Link, TEXT_LINE, Link); }

TEXT_LINE* FirstLine(FILE_BUFFER& Buffer) { return IsListEmpty(&Buffer.Lines) ? nullptr : LineOf(Buffer.Lines.ForwardLink); }

TEXT_LINE* NextLine(FILE_BUFFER& Buffer, TEXT_LINE* Line) {
  return Line->Link.ForwardLink == &Buffer.Lines ? nullptr : LineOf(Line->Link.ForwardLink);
}

TEXT_LINE* PreviousLine(FILE_BUFFER& Buffer, TEXT_LINE* Line) {
  return Line->Link.BackLink == &Buffer.Lines ? nullptr : LineOf(Line->Link.BackLink);
}

// At most one of the two loops runs. A Count of 0 gives CurrentLine itself, and stepping past
// either end stops at nullptr.
TEXT_LINE* LineAtOffset(FILE_BUFFER& Buffer, INTN Count) {
  TEXT_LINE* Line = Buffer.CurrentLine;
  for (; Line != nullptr && Count > 0; --Count) Line = NextLine(Buffer, Line);
  for (; Line != nullptr && Count < 0; ++Count) Line = PreviousLine(Buffer, Line);
  return Line;
}

TEXT_LINE* NewLine(const CHAR16* Text, UINTN Length, LINE_ENDING Ending) {
  POOL_PTR<TEXT_LINE> Line(static_cast<TEXT_LINE*>(AllocatePool(sizeof(TEXT_LINE))));
  if (!Line) return nullptr;
  Line->Text = static_cast<CHAR16*>(AllocatePool((Length + 1) * sizeof(CHAR16)));
  // The POOL_PTR still owns the record here and frees it on this return; Release hands it over
  // only once the line is complete.
  if (Line->Text == nullptr) return nullptr;
  if (Text != nullptr && Length != 0) CopyMem(Line->Text, Text, Length * sizeof(CHAR16));
  // With a null Text the characters before this terminator are uninitialised until the caller
  // fills them.
  Line->Text[Length] = 0;
  Line->Tag = TEXT_LINE_TAG;
  Line->Length = Length;
  Line->Capacity = Length;
  Line->Ending = Ending;
  InitializeListHead(&Line->Link);
  return Line.Release();
}

void FreeLine(TEXT_LINE* Line) {
  if (Line == nullptr) return;
  FreePool(Line->Text);
  FreePool(Line);
}

EFI_STATUS GrowLine(TEXT_LINE* Line, UINTN Needed) {
  if (Needed <= Line->Capacity) return EFI_SUCCESS;
  // Both sizes count the terminator, which Capacity leaves out. The text may move, so pointers
  // into the old Text are invalid after a successful call.
  auto* Text = static_cast<CHAR16*>(
      ReallocatePool(Line->Text, (Line->Capacity + 1) * sizeof(CHAR16), (Needed + 1) * sizeof(CHAR16)));
  if (Text == nullptr) return EFI_OUT_OF_RESOURCES;
  Line->Text = Text;
  Line->Capacity = Needed;
  return EFI_SUCCESS;
}

TEXT_LINE* AppendEmptyLine(FILE_BUFFER& Buffer) {
  TEXT_LINE* Line = NewLine(nullptr, 0, LINE_ENDING_NONE);
  if (Line == nullptr) return nullptr;
  InsertTailList(&Buffer.Lines, &Line->Link);
  ++Buffer.LineCount;
  return Line;
}

void FreeAllLines(FILE_BUFFER& Buffer) {
  while (!IsListEmpty(&Buffer.Lines)) {
    TEXT_LINE* Line = LineOf(Buffer.Lines.ForwardLink);
    // Unlinking comes before freeing because the link lies inside the record.
    RemoveEntryList(&Line->Link);
    FreeLine(Line);
  }
  Buffer.LineCount = 0;
  Buffer.CurrentLine = nullptr;
}

void TakeLines(FILE_BUFFER& Buffer, LIST_ENTRY* Lines, UINTN Count) {
  FreeAllLines(Buffer);
  MoveList(Lines, &Buffer.Lines);
  Buffer.LineCount = Count;
}

void SetBufferFileName(FILE_BUFFER& Buffer, const CHAR16* Name) {
  if (!IsValidEditorFileName(Name)) return;
  // The copy is made before the old name is freed, so Name may be the buffer's own FileName, and a
  // failed allocation keeps the old name and generation.
  CHAR16* Copy = StrDup(Name);
  if (Copy == nullptr) return;
  FreePool(Buffer.FileName);
  Buffer.FileName = Copy;
  ++Buffer.FileNameGeneration;
}

void ResetView(FILE_BUFFER& Buffer) {
  Buffer.DisplayPosition = {2, 1};
  Buffer.FilePosition = {1, 1};
  Buffer.MousePosition = {2, 1};
  Buffer.LowVisible = {1, 1};
  // An empty list gives nullptr here, so the lines have to be in place first.
  Buffer.CurrentLine = FirstLine(Buffer);
  Buffer.Redraw = REDRAW_AREA;
}
