// The lexical rules of a command line: blanks, double quotes and the escape
// character "^", and the splitting of a line into arguments.
#pragma once

#include "platform/uefi/base.h"

constexpr CHAR16 COMMAND_LINE_ESCAPE = u'^';

// Removes leading and trailing spaces and tabs in place (the text moves to the
// start of the buffer).
void TrimBlanks(CHAR16* Line);

// Extracts the argument at *Cursor into Buffer (BufferSize bytes) and leaves
// the cursor on the space after it or on the end of the text. Every "^" is
// dropped and the character after it is taken literally; double quotes are
// dropped when StripQuotes is TRUE. EFI_INVALID_PARAMETER when nothing is left,
// EFI_NOT_FOUND for an unterminated quote, EFI_BUFFER_TOO_SMALL when the
// argument does not fit (it is never cut silently).
EFI_STATUS GetNextArgument(const CHAR16** Cursor, CHAR16* Buffer, UINTN BufferSize, BOOLEAN StripQuotes);

// Splits Line into a new argument array; the array and each string belong to
// the caller (FreeArguments). An empty or NULL line gives 0 and NULL. A line
// with an unterminated quote fails as a whole with EFI_INVALID_PARAMETER, so
// that no command ever runs on the arguments before the broken one.
EFI_STATUS SplitCommandLine(const CHAR16* Line, BOOLEAN StripQuotes, CHAR16*** Argv, UINTN* Argc);
// TRUE when a double quote of Line (not escaped by "^") has no closing one:
// the line cannot be split.
BOOLEAN HasUnterminatedQuote(const CHAR16* Line);
void FreeArguments(CHAR16** Argv, UINTN Argc);
