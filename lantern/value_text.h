// What the value column shows for a question that is not being edited, and
// the second text of a text statement. Texts may hold width markers and, for
// ordered lists, a CR after each element so that each gets its own line.
#pragma once

#include "lantern/menu.h"
#include "platform/runtime/str16.h"

// Appends Entry's value text to Out (nothing for statements without a value).
// A one-of or ordered list whose value does not match its options gives
// EFI_NOT_FOUND, unless SkipErrors: then the one-of shows its first option and
// the ordered list its matched elements followed by the options missing from
// it. EFI_OUT_OF_RESOURCES when Out cannot grow.
EFI_STATUS AppendValueText(const MENU_ENTRY& Entry, bool SkipErrors, STRING_BUILDER* Out);

// A text statement's second text, in pool memory the caller frees; nullptr
// when it has none.
CHAR16* SecondText(const MENU_ENTRY& Entry);

// The digits of a date or time part, or the whole numeric, as the editors
// print them: "%02d" for month, day, hour, minute and second, "%04d" for the
// year; "??" ("????") for a part the browser could not read (0xFF).
[[nodiscard]] bool AppendDatePart(STRING_BUILDER* Out, const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence);
// Whether the part shown by Sequence holds the could-not-read mark.
bool IsUnreadablePart(const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence);
[[nodiscard]] bool AppendNumeric(STRING_BUILDER* Out, OPCODE_VIEW Op, UINT64 Value);

// An option's text from the form's package; empty when the string is missing.
[[nodiscard]] bool AppendOptionText(STRING_BUILDER* Out, EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Text);
