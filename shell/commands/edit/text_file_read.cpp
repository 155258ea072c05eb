/*
 * Loads a file into a FILE_BUFFER. The bytes are read whole, decoded as UCS-2 or as one byte a
 * character, and cut at their line breaks into a separate list. The buffer takes that list over
 * only after reading and decoding have succeeded, so a file that cannot be read or decoded leaves
 * the previous text in place.
 */
#include "platform/runtime/str16.h"
#include "shell/commands/edit/editor_files.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/edit/file_buffer.h"

namespace {

constexpr CHAR16 CR = 0x0D;
constexpr CHAR16 LF = 0x0A;

void FreeLineList(LIST_ENTRY* Lines) {
  while (!IsListEmpty(Lines)) {
    TEXT_LINE* Line = LineOf(Lines->ForwardLink);
    RemoveEntryList(&Line->Link);
    FreeLine(Line);
  }
}

// Accepts the result of NewLine directly: a nullptr becomes EFI_OUT_OF_RESOURCES here, so callers
// need no check of their own.
EFI_STATUS AppendLine(LIST_ENTRY* Lines, UINTN* Count, TEXT_LINE* Line) {
  if (Line == nullptr) return EFI_OUT_OF_RESOURCES;
  InsertTailList(Lines, &Line->Link);
  ++*Count;
  return EFI_SUCCESS;
}

// Count characters, UnitAt(I) giving the I-th. A break that ends the text
// leaves one more, empty line after it.
template <typename UNIT_AT>
EFI_STATUS SplitUnits(UINTN Count, UNIT_AT UnitAt, LIST_ENTRY* Lines, UINTN* LineCount) {
  // The bytes 61 0D 0A 62 0A give three lines: "a" with CRLF, "b" with LF, and an empty one
  // because the last break ends the text. With Count 0 no line is made at all.
  for (UINTN Start = 0; Start < Count;) {
    UINTN End = Start;
    while (End < Count && UnitAt(End) != CR && UnitAt(End) != LF) ++End;
    LINE_ENDING Ending = LINE_ENDING_NONE;
    UINTN Next = End;
    if (End < Count) {
      // A break is a pair only if the other of the two characters follows, so CR LF and LF CR are
      // one break each, while CR CR is two.
      const BOOLEAN Pair = End + 1 < Count && UnitAt(End + 1) == (UnitAt(End) == CR ? LF : CR);
      if (UnitAt(End) == CR) {
        Ending = Pair ? LINE_ENDING_CRLF : LINE_ENDING_CR;
      } else {
        Ending = Pair ? LINE_ENDING_LFCR : LINE_ENDING_LF;
      }
      Next = End + (Pair ? 2 : 1);
    }
    TEXT_LINE* Line = NewLine(nullptr, End - Start, Ending);
    if (Line != nullptr) {
      // Only the characters are filled in; the terminating 0 is left to NewLine.
      for (UINTN Index = Start; Index < End; ++Index) Line->Text[Index - Start] = UnitAt(Index);
    }
    TRY_STATUS(AppendLine(Lines, LineCount, Line));
    Start = Next;
    if (Ending != LINE_ENDING_NONE && Start == Count) {
      TRY_STATUS(AppendLine(Lines, LineCount, NewLine(nullptr, 0, LINE_ENDING_NONE)));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

// Lines must be an initialized list. On failure it is left empty with Count 0, so the caller has
// nothing to free.
EFI_STATUS DecodeTextFile(const UINT8* Bytes, UINTN Size, TEXT_FILE_TYPE* Type, LIST_ENTRY* Lines, UINTN* Count) {
  *Count = 0;
  EFI_STATUS Status = EFI_SUCCESS;
  if (Size >= 2 && Bytes[0] == 0xFF && Bytes[1] == 0xFE) {
    // After the two-byte mark each character takes two bytes, so an odd size cannot be a whole
    // UCS-2 text.
    if (Size % 2 != 0) return EFI_COMPROMISED_DATA;
    *Type = TEXT_FILE_UNICODE;
    const UINT8* Text = Bytes + 2;
    // Size / 2 - 1 leaves out the mark: 6 bytes hold 2 characters. The low byte comes first, so 41
    // 00 reads as 0x0041.
    Status = SplitUnits(
        Size / 2 - 1, [Text](UINTN I) { return static_cast<CHAR16>(Text[2 * I] | (Text[2 * I + 1] << 8)); }, Lines,
        Count);
  } else {
    // Every other file is a byte a character, 0x80-0xFF included: a UCS-2
    // file without its mark reads as ASCII too.
    *Type = TEXT_FILE_ASCII;
    Status = SplitUnits(Size, [Bytes](UINTN I) { return static_cast<CHAR16>(Bytes[I]); }, Lines, Count);
  }
  if (EFI_ERROR(Status)) {
    FreeLineList(Lines);
    *Count = 0;
  }
  return Status;
}

EFI_STATUS ReadTextFile(FILE_BUFFER& Buffer, const CHAR16* Name) {
  STATUS_BAR& Status = *Buffer.Status;
  POOL_PTR<UINT8> Bytes;
  UINTN Size = 0;
  BOOLEAN ReadOnly = FALSE;
  TEXT_FILE_TYPE Type = Buffer.FileType;
  LIST_ENTRY Lines;
  InitializeListHead(&Lines);
  // Frees the decoded lines on any early return. After TakeLines the list has to be empty, or this
  // would free lines the buffer now uses.
  SCOPE_EXIT FreeUnused([&Lines] { FreeLineList(&Lines); });
  UINTN Count = 0;

  const EFI_STATUS Read = ReadWholeFile(Name, &Bytes, &Size, &ReadOnly);
  if (Read == EFI_NOT_FOUND) {
    // A new file: it stays in memory until it is saved, in the type the
    // buffer has (UCS-2 at first).
    TRY_STATUS(ProbeNewFile(Name, Status));
  } else if (Read == EFI_INVALID_PARAMETER) {
    Status.Show(STR_EDITOR_DIRECTORY_NOT_EDITED.Id);
    return EFI_INVALID_PARAMETER;
  } else if (Read == EFI_OUT_OF_RESOURCES) {
    // Returned without a message, as running out of memory ends the editor.
    return Read;
  } else if (EFI_ERROR(Read)) {
    Status.Show(STR_EDITOR_READ_FAILED.Id);
    return EFI_LOAD_ERROR;
  } else {
    const EFI_STATUS Decoded = DecodeTextFile(Bytes.Get(), Size, &Type, &Lines, &Count);
    if (Decoded == EFI_COMPROMISED_DATA) {
      Status.Show(STR_EDITOR_FORMAT_WRONG.Id);
      return EFI_LOAD_ERROR;
    }
    TRY_STATUS(Decoded);
  }

  if (Buffer.FileName == nullptr || StrCmp(Name, Buffer.FileName) != 0) SetBufferFileName(Buffer, Name);
  TakeLines(Buffer, &Lines, Count);
  Buffer.FileType = Type;
  Buffer.ReadOnly = ReadOnly;
  Buffer.Modified = FALSE;
  Status.Show(STR_EDITOR_LINES_READ.Id, Count);
  // An empty or new file has no lines, but editing needs a current one. The line is added after
  // the message, which therefore reports 0 lines.
  if (Buffer.LineCount == 0 && AppendEmptyLine(Buffer) == nullptr) return EFI_OUT_OF_RESOURCES;
  ResetView(Buffer);
  return EFI_SUCCESS;
}
