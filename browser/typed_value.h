// A question's value in the typed forms the renderer and the drivers use: the
// EFI_IFR_TYPE_VALUE union for numbers, booleans, dates, times and
// references; for strings, the id of a string of the form set's package that
// holds the text; buffers (ordered lists) as their bytes.
#pragma once

#include "browser/forms/form_set.h"

// The union form of Bytes, a value of the question's type.
void BytesToUnion(const STATEMENT* Question, const UINT8* Bytes, EFI_IFR_TYPE_VALUE* Value);
// Writes a union value of Type into Bytes (the question's width); false when
// the type does not fit the question.
bool UnionToBytes(const STATEMENT* Question, UINT8 Type, const EFI_IFR_TYPE_VALUE& Value, UINT8* Bytes);

// The text of a string value: a NUL-terminated pool copy the caller frees.
CHAR16* StringValueText(const STATEMENT* Question, const UINT8* Bytes);
// Writes Text as the question's string value into Bytes: false when it is
// longer than the question allows.
bool TextToStringBytes(const STATEMENT* Question, const CHAR16* Text, UINT8* Bytes);

// Makes (the first time) or updates the package string that carries Text for
// the question, and gives its id; 0 when the database will not take it.
EFI_STRING_ID CarryText(FORM_SET* FormSet, STATEMENT* Question, const CHAR16* Text);
