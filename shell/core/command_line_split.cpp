/*
 * Cuts a command line into arguments at spaces that are neither quoted nor escaped.
 * SplitCommandLine runs GetNextArgument twice over a trimmed copy: the first pass counts the
 * arguments and finds a broken quote, the second stores them in an array of exactly that size.
 * GetNextArgument has FindArgumentEnd mark the raw extent, then drops escapes and, on request,
 * quotes while copying.
 */
#include "shell/core/command_line_split.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"

namespace {

bool IsTrimmedBlank(CHAR16 Char) { return Char == u' ' || Char == u'\t'; }

// The end of the argument that starts at Start: the first space outside double
// quotes that no "^" escapes, or the end of the text.
EFI_STATUS FindArgumentEnd(const CHAR16* Start, const CHAR16** End) {
  // In ab"c d"e f the quoted space is passed over, and End lands on the space before f, 8
  // characters in.
  const CHAR16* Scan = Start;
  while (*Scan != 0 && *Scan != u' ') {
    if (*Scan == COMMAND_LINE_ESCAPE) {
      Scan += Scan[1] != 0 ? 2 : 1;
      continue;
    }
    if (*Scan == u'"') {
      ++Scan;
      while (*Scan != 0 && *Scan != u'"') Scan += (*Scan == COMMAND_LINE_ESCAPE && Scan[1] != 0) ? 2 : 1;
      if (*Scan == 0) return EFI_NOT_FOUND;
    }
    ++Scan;
  }
  *End = Scan;
  return EFI_SUCCESS;
}

}  // namespace

void TrimBlanks(CHAR16* Line) {
  if (Line == nullptr) return;
  UINTN Start = 0;
  while (IsTrimmedBlank(Line[Start])) ++Start;
  UINTN Length = StrLen(Line + Start);
  while (Length > 0 && IsTrimmedBlank(Line[Start + Length - 1])) --Length;
  // Source and target can overlap, so the copy must cope with that. It leaves out the terminator,
  // which is written afterwards at the new length.
  if (Start != 0) CopyMem(Line, Line + Start, Length * sizeof(CHAR16));
  Line[Length] = 0;
}

EFI_STATUS GetNextArgument(const CHAR16** Cursor, CHAR16* Buffer, UINTN BufferSize, BOOLEAN StripQuotes) {
  if (Cursor == nullptr || *Cursor == nullptr || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  const CHAR16* Start = *Cursor;
  while (*Start == u' ') ++Start;
  if (*Start == 0) return EFI_INVALID_PARAMETER;

  const CHAR16* End = nullptr;
  TRY_STATUS(FindArgumentEnd(Start, &End));
  const UINTN Length = static_cast<UINTN>(End - Start);
  // Measured on the raw text, escapes and quotes included, so the copy loop needs no bounds check;
  // an argument may be refused although its stripped form would fit.
  if (BufferSize / sizeof(CHAR16) < Length + 1) return EFI_BUFFER_TOO_SMALL;

  UINTN Out = 0;
  for (UINTN In = 0; In < Length; ++In) {
    if (Start[In] == COMMAND_LINE_ESCAPE) {
      // A "^" at the very end of the line has nothing to escape and just disappears.
      if (In + 1 < Length) Buffer[Out++] = Start[++In];
      continue;
    }
    if (Start[In] == u'"' && StripQuotes) continue;
    Buffer[Out++] = Start[In];
  }
  Buffer[Out] = 0;
  *Cursor = End;
  return EFI_SUCCESS;
}

BOOLEAN HasUnterminatedQuote(const CHAR16* Line) {
  BOOLEAN Open = FALSE;
  for (const CHAR16* Char = Line; *Char != 0; ++Char) {
    if (*Char == COMMAND_LINE_ESCAPE) {
      if (Char[1] == 0) break;
      ++Char;
    } else if (*Char == u'"') {
      Open = !Open;
    }
  }
  return Open;
}

void FreeArguments(CHAR16** Argv, UINTN Argc) {
  if (Argv == nullptr) return;
  for (UINTN Index = 0; Index < Argc; ++Index) FreePool(Argv[Index]);
  FreePool(Argv);
}

EFI_STATUS SplitCommandLine(const CHAR16* Line, BOOLEAN StripQuotes, CHAR16*** Argv, UINTN* Argc) {
  if (Argv == nullptr || Argc == nullptr) return EFI_INVALID_PARAMETER;
  *Argv = nullptr;
  *Argc = 0;
  if (Line == nullptr || Line[0] == 0) return EFI_SUCCESS;

  POOL_PTR<CHAR16> Copy(StrDup(Line));
  if (!Copy) return EFI_OUT_OF_RESOURCES;
  TrimBlanks(Copy.Get());
  // No argument is longer than the line it comes from.
  const UINTN BufferSize = StrSize(Copy.Get());
  POOL_PTR<CHAR16> Buffer(static_cast<CHAR16*>(AllocatePool(BufferSize)));
  if (!Buffer) return EFI_OUT_OF_RESOURCES;

  UINTN Count = 0;
  for (const CHAR16* Cursor = Copy.Get();;) {
    const EFI_STATUS Status = GetNextArgument(&Cursor, Buffer.Get(), BufferSize, TRUE);
    // Here this status means that no argument is left, the normal end of the count. Any other
    // error fails the line before a single string is stored.
    if (Status == EFI_INVALID_PARAMETER) break;
    if (EFI_ERROR(Status)) return EFI_INVALID_PARAMETER;
    ++Count;
  }
  if (Count == 0) return EFI_SUCCESS;

  POOL_PTR<CHAR16*> Arguments = AllocateArray<CHAR16*>(Count);
  if (!Arguments) return EFI_OUT_OF_RESOURCES;
  const CHAR16* Cursor = Copy.Get();
  for (UINTN Index = 0; Index < Count; ++Index) {
    EFI_STATUS Status = GetNextArgument(&Cursor, Buffer.Get(), BufferSize, StripQuotes);
    if (!EFI_ERROR(Status)) {
      Arguments[Index] = StrDup(Buffer.Get());
      if (Arguments[Index] == nullptr) Status = EFI_OUT_OF_RESOURCES;
    } else {
      Status = EFI_INVALID_PARAMETER;
    }
    if (EFI_ERROR(Status)) {
      // Index equals the number of strings stored so far, so exactly those are freed. Release
      // gives up the array first, or POOL_PTR would free it a second time.
      FreeArguments(Arguments.Release(), Index);
      return Status;
    }
  }
  *Argv = Arguments.Release();
  *Argc = Count;
  return EFI_SUCCESS;
}
