// Where a question's value lives and how its bytes read: the edit and saved
// bytes in its store, in its name of a name/value store, or in buffers of its
// own for questions without a store. Values are little-endian at any
// alignment.
#pragma once

#include "browser/forms/form_set.h"

// nullptr for statements without a value.
UINT8* EditBytes(const STATEMENT* Question);
UINT8* SavedBytes(const STATEMENT* Question);

UINT64 ReadNumber(const UINT8* Bytes, UINTN Width);
void WriteNumber(UINT8* Bytes, UINTN Width, UINT64 Value);

// The edit value as a number (numbers, booleans; 0 for other types).
UINT64 QuestionNumber(const STATEMENT* Question);
// Whether the edit value differs from the saved one.
bool IsModified(const STATEMENT* Question);
void KeepEdit(STATEMENT* Question);     // saved := edit
void DiscardEdit(STATEMENT* Question);  // edit := saved

// A date or time question without a store that shows and sets the firmware's
// clock.
bool KeepsFirmwareClock(const STATEMENT* Question);
// Whether a change of the question is something a submit writes: it has a
// store or keeps the clock. Other store-less values live only in the browser.
bool IsSaved(const STATEMENT* Question);

// The number of characters of a string value (up to its first NUL).
UINTN StringValueLength(const UINT8* Bytes, UINTN Width);
