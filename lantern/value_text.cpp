/*
 * Builds the text of the value column by appending to a caller's STRING_BUILDER. AppendValueText
 * picks a helper by opcode; the helpers for lists look values up among the options and can report
 * a mismatch, while the others can only fail when the builder cannot grow. Date, time and number
 * formatting is exposed separately so that other code can print the same digits.
 */
#include "lantern/value_text.h"

#include "lantern/messages.h"
#include "lantern/number_text.h"
#include "lantern/numeric_range.h"
#include "lantern/options.h"
#include "lantern/screen_output.h"
#include "platform/uefi/protocols/simple_text_input.h"

namespace {

// Byte offset of the 16-bit string id of the second text within a text statement's opcode.
constexpr UINTN TEXT_TWO_OFFSET = 6;
constexpr UINT8 UNREADABLE = 0xFF;
constexpr UINT16 UNREADABLE_YEAR = 0xFFFF;

// Each part of a choice starts narrow: option texts come from other drivers'
// packages and may end in wide mode.
bool AppendNarrow(STRING_BUILDER* Out, CHAR16_VIEW Text) {
  return Out->TryAppendChar(WIDTH_NARROW) && Out->TryAppend(Text);
}

bool AppendChoice(STRING_BUILDER* Out, EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Text) {
  // The narrow marker before the closing bracket undoes a wide mode left on by the option text.
  return AppendNarrow(Out, u"<") && Out->TryAppendChar(WIDTH_NARROW) && AppendOptionText(Out, HiiHandle, Text) &&
         AppendNarrow(Out, u">");
}

EFI_STATUS AppendOneOf(const MENU_ENTRY& Entry, bool SkipErrors, STRING_BUILDER* Out) {
  OPTION Option;
  if (!FindCurrentOption(Entry.Statement, &Option)) {
    // With no option at all there is nothing to repair to.
    if (IsListEmpty(&Entry.Statement->Options)) return EFI_SUCCESS;
    // Returned before anything is appended, so Out is unchanged when a one-of asks for repair.
    if (!SkipErrors) return EFI_NOT_FOUND;
    Option = ReadOption(BASE_CR(Entry.Statement->Options.ForwardLink, DISPLAY_OPTION, Link));
  }
  return AppendChoice(Out, Entry.HiiHandle, Option.Text) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

bool ArrayHolds(const ORDERED_ARRAY& Array, UINT64 Number) {
  for (UINTN I = 0; I < Array.Count; ++I) {
    if (ElementAt(Array, I) == Number) return true;
  }
  return false;
}

bool AppendElement(STRING_BUILDER* Out, EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Text) {
  return AppendChoice(Out, HiiHandle, Text) && AppendNarrow(Out, u"\r");
}

// Matched elements come first in array order, then options the array lacks. With array 3, 9 and
// options 1, 3, SkipErrors shows 3 and then 1; without it the answer is EFI_NOT_FOUND, though 3
// has already been appended to Out.
EFI_STATUS AppendOrderedList(const MENU_ENTRY& Entry, bool SkipErrors, STRING_BUILDER* Out) {
  const ORDERED_ARRAY Array = OrderedArrayOf(Entry.Statement);
  bool Mismatch = false;
  bool Grown = true;
  for (UINTN I = 0; I < Array.Count && Grown; ++I) {
    const UINT64 Number = ElementAt(Array, I);
    // Zero marks an unused slot and is not a mismatch by itself.
    if (Number == 0) continue;
    OPTION Option;
    if (FindOptionByNumber(Entry.Statement, Number, &Option)) {
      Grown = AppendElement(Out, Entry.HiiHandle, Option.Text);
    } else {
      Mismatch = true;
    }
  }
  ForEachOption(Entry.Statement, [&](const OPTION& Option) {
    // An array without elements is not compared with the options, so it yields empty text and
    // success.
    if (Array.Count == 0 || ArrayHolds(Array, Option.Number)) return Grown;
    Mismatch = true;
    if (SkipErrors) Grown = AppendElement(Out, Entry.HiiHandle, Option.Text);
    return Grown;
  });
  // Lack of memory takes precedence over a mismatch, since the text is incomplete either way.
  if (!Grown) return EFI_OUT_OF_RESOURCES;
  return Mismatch && !SkipErrors ? EFI_NOT_FOUND : EFI_SUCCESS;
}

bool AppendString(const MENU_ENTRY& Entry, STRING_BUILDER* Out) {
  const DISPLAY_VALUE& Value = Entry.Statement->Value;
  const auto* Text = reinterpret_cast<const CHAR16*>(Value.Buffer);
  UINTN Length = 0;
  // Bounded by the buffer's size, because the value may fill it without a terminator.
  const UINTN Limit = Text == nullptr ? 0 : Value.BufferLen / sizeof(CHAR16);
  while (Length < Limit && Text[Length] != 0) ++Length;
  // An underscore keeps an empty string visible in the column.
  if (Length == 0) return Out->TryAppendChar(u'_');
  return Out->TryAppend(CHAR16_VIEW(Text, Length));
}

bool AppendDateTime(const MENU_ENTRY& Entry, STRING_BUILDER* Out) {
  const bool IsTime = Entry.Op.Code() == EFI_IFR_TIME_OP;
  const CHAR16 Separator = IsTime ? u':' : u'/';
  // The parts share a row: the blanks put the second at offset 4 and the
  // third at offset 7 of the value column.
  static constexpr const CHAR16* LEAD[] = {u"[", u"    ", u"       "};
  // For 12:34:56 the three entries give "[12:", four blanks and "34:", then seven blanks and
  // "56]", which line up as [12:34:56] on the shared row. Sequence indexes LEAD directly and must
  // be 0 to 2.
  if (!Out->TryAppend(LEAD[Entry.Sequence]) || !AppendDatePart(Out, Entry.Statement->Value, IsTime, Entry.Sequence)) {
    return false;
  }
  return Out->TryAppendChar(Entry.Sequence == 2 ? u']' : Separator);
}

}  // namespace

bool AppendOptionText(STRING_BUILDER* Out, EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Text) {
  POOL_PTR<CHAR16> String(FormString(HiiHandle, Text));
  // A missing string counts as success with nothing added; false means only that the builder could
  // not grow.
  return !String || Out->TryAppend(String.Get());
}

bool IsUnreadablePart(const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence) {
  if (IsTime) {
    const UINT8 Parts[] = {Value.Value.time.Hour, Value.Value.time.Minute, Value.Value.time.Second};
    return Parts[Sequence] == UNREADABLE;
  }
  // The year is wider than the other parts, so both the 8-bit and the 16-bit mark are accepted; a
  // year of 255 therefore reads as unreadable.
  if (Sequence == 2) return Value.Value.date.Year == UNREADABLE || Value.Value.date.Year == UNREADABLE_YEAR;
  return (Sequence == 0 ? Value.Value.date.Month : Value.Value.date.Day) == UNREADABLE;
}

bool AppendDatePart(STRING_BUILDER* Out, const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence) {
  const bool Year = !IsTime && Sequence == 2;
  // Has to precede the formatting, or a marked month would be printed as 255.
  if (IsUnreadablePart(Value, IsTime, Sequence)) return Out->TryAppend(Year ? u"????" : u"??");
  UINT64 Number;
  if (IsTime) {
    const UINT8 Parts[] = {Value.Value.time.Hour, Value.Value.time.Minute, Value.Value.time.Second};
    Number = Parts[Sequence];
  } else {
    const UINT64 Parts[] = {Value.Value.date.Month, Value.Value.date.Day, Value.Value.date.Year};
    Number = Parts[Sequence];
  }
  return AppendDecimal(Out, Number, Year ? 4 : 2);
}

// Reduces the value to the question's own width first, as the caller passes the full 64-bit field.
// A one-byte 0xFE shows as -2 when signed and 254 when unsigned; any other display kind is printed
// in hexadecimal.
bool AppendNumeric(STRING_BUILDER* Out, OPCODE_VIEW Op, UINT64 Value) {
  const NUMERIC_RANGE Range = NumericRangeOf(Op);
  switch (Range.Display) {
    case NUMERIC_DISPLAY::SIGNED:
      return AppendSignedDecimal(Out, SignExtend(Value, Range.Width));
    case NUMERIC_DISPLAY::UNSIGNED:
      return AppendDecimal(Out, Truncate(Value, Range.Width));
    default:
      return AppendHex(Out, Truncate(Value, Range.Width));
  }
}

EFI_STATUS AppendValueText(const MENU_ENTRY& Entry, bool SkipErrors, STRING_BUILDER* Out) {
  const DISPLAY_VALUE& Value = Entry.Statement->Value;
  bool Grown = true;
  switch (Entry.Op.Code()) {
    case EFI_IFR_ONE_OF_OP:
      return AppendOneOf(Entry, SkipErrors, Out);
    case EFI_IFR_ORDERED_LIST_OP:
      return AppendOrderedList(Entry, SkipErrors, Out);
    case EFI_IFR_CHECKBOX_OP:
      Grown = Out->TryAppend(Value.Value.b != 0 ? u"[X]" : u"[ ]");
      break;
    case EFI_IFR_NUMERIC_OP:
      Grown = Out->TryAppendChar(u'[') && AppendNumeric(Out, Entry.Op, Value.Value.u64) && Out->TryAppendChar(u']');
      break;
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
      Grown = AppendDateTime(Entry, Out);
      break;
    case EFI_IFR_STRING_OP:
      Grown = AppendString(Entry, Out);
      break;
    // Other statements, password questions among them, append nothing and still succeed.
    default:
      break;
  }
  return Grown ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

CHAR16* SecondText(const MENU_ENTRY& Entry) {
  if (Entry.Op.Code() != EFI_IFR_TEXT_OP) return nullptr;
  return FormString(Entry.HiiHandle, Entry.Op.U16(TEXT_TWO_OFFSET));
}
