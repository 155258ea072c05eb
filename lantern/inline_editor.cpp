// The inline editor of numerics, dates and times: digits typed into the
// value column, checked against the bounds as they come, or one step up or
// down from '+' and '-' in the menu.
#include "lantern/colours.h"
#include "lantern/date_time.h"
#include "lantern/editor.h"
#include "lantern/frame.h"
#include "lantern/keys.h"
#include "lantern/number_text.h"
#include "lantern/screen_output.h"
#include "lantern/value_text.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

// The longest field: 20 decimal digits and a sign.
constexpr UINTN MAX_FIELD = 21;
// Where a date or time part stands in the value column.
constexpr UINTN PART_OFFSET[] = {0, 4, 7};

// Where one editable value sits on the screen and which values it may take. FieldOf fills it once
// per edit, and both Step and Type work from it.
struct FIELD {
  NUMERIC_RANGE Range;
  UINTN Column;  // of the field's first cell (its "[" when it has one)
  UINTN Row;
  UINTN FirstDigit;  // column of the first digit
  UINTN Width;       // characters that fit, a sign included
  const CHAR16* Lead;
  const CHAR16* Tail;
  bool IsNumeric;
  bool IsTime;
  UINT8 Sequence;
};

// A numeric is one bracketed field, while a date or time is three fields sharing the brackets.
// With OptCol 30 a date's parts start at 30, 34 and 37: "[12/" fills 30 to 33, "31/" fills 34 to
// 36 and "2024]" fills 37 to 41. Only the first part has a Lead, so its first digit is at 31,
// while the others begin right at their Column.
FIELD FieldOf(const SESSION& S, UINTN Index) {
  const MENU_ENTRY& E = S.Menu.Entries[Index];
  FIELD F = {};
  F.Row = static_cast<UINTN>(RowOf(S, Index));
  F.IsNumeric = E.Op.Code() == EFI_IFR_NUMERIC_OP;
  F.IsTime = E.Op.Code() == EFI_IFR_TIME_OP;
  F.Sequence = E.Sequence;
  if (F.IsNumeric) {
    F.Range = NumericRangeOf(E.Op);
    F.Column = E.OptCol;
    F.Width = FieldWidth(F.Range);
    F.Lead = u"[";
    F.Tail = u"]";
  } else {
    F.Range = DatePartRange(E.Statement->Value, F.IsTime, E.Sequence);
    F.Column = E.OptCol + PART_OFFSET[E.Sequence];
    // Only the third part of a date takes four digits; the other parts of dates and times take
    // two.
    F.Width = !F.IsTime && E.Sequence == 2 ? 4 : 2;
    F.Lead = E.Sequence == 0 ? u"[" : u"";
    F.Tail = E.Sequence == 2 ? u"]" : (F.IsTime ? u":" : u"/");
  }
  F.FirstDigit = F.Column + StrLen(F.Lead);
  return F;
}

UINT64 CurrentValue(const MENU_ENTRY& E, const FIELD& F) {
  if (F.IsNumeric) return Widen(F.Range, E.Statement->Value.Value.u64);
  return DatePart(E.Statement->Value, F.IsTime, F.Sequence);
}

// Writes the new value to the session's result and leaves the statement itself as it was. The
// value starts as a copy of the current one so that its other members carry over, and then the
// buffer members are cleared so that the result does not share the statement's buffer.
EFI_STATUS Accept(SESSION* S, UINTN Index, const FIELD& F, UINT64 Value) {
  const DISPLAY_VALUE& Current = S->Menu.Entries[Index].Statement->Value;
  DISPLAY_VALUE& Input = S->Result->Input;
  if (F.IsNumeric) {
    Input = Current;
    Input.Value.u64 = Truncate(Value, F.Range.Width);
  } else {
    Input = WithDatePart(Current, F.IsTime, F.Sequence, Value);
  }
  Input.Buffer = nullptr;
  Input.BufferLen = 0;
  return EFI_SUCCESS;
}

// Old * Base + Digit <= Bound, decided without computing past 64 bits.
bool StaysWithin(UINT64 Old, UINT64 Base, UINT64 Digit, UINT64 Bound) {
  // With Bound 255 and Base 10, Old 25 takes a 5, as (255 - 5) / 10 is 25, but not a 6, as 249 /
  // 10 is 24. Digit is compared first because Bound - Digit would otherwise wrap around.
  return Digit <= Bound && Old <= (Bound - Digit) / Base;
}

// The largest magnitude a positive or a negative entry may reach.
UINT64 PositiveBound(const NUMERIC_RANGE& R, bool* Allowed) {
  // When a signed range lies wholly below zero, its Max read as unsigned is a huge number, so the
  // bound means nothing unless Allowed is true.
  const bool Signed = R.Display == NUMERIC_DISPLAY::SIGNED;
  *Allowed = !Signed || static_cast<INT64>(R.Max) >= 0;
  return R.Max;
}

// Negating in unsigned arithmetic turns a Min of -128 into 128 and also works for the lowest
// 64-bit value, which has no positive signed counterpart. A Min of zero or more gives 0, so after
// a minus sign only zeros fit.
UINT64 NegativeBound(const NUMERIC_RANGE& R) { return static_cast<INT64>(R.Min) < 0 ? 0 - R.Min : 0; }

// The final check on Enter: positive values not below the minimum, negative
// ones not above the maximum.
bool PassesFinalCheck(const NUMERIC_RANGE& R, UINT64 Magnitude, bool Negative) {
  // This side of the range has to wait until the end: with a minimum of 10, the first digit of 12
  // is still too small. Likewise in -20 to -5, "-3" may be typed on the way to a longer number but
  // is refused here.
  if (R.Display != NUMERIC_DISPLAY::SIGNED) return Magnitude >= R.Min;
  const INT64 Value = Negative ? static_cast<INT64>(0 - Magnitude) : static_cast<INT64>(Magnitude);
  return Negative ? Value <= static_cast<INT64>(R.Max) : Value >= static_cast<INT64>(R.Min);
}

INTN DigitOf(CHAR16 Char, bool Hex) {
  if (Char >= u'0' && Char <= u'9') return Char - u'0';
  if (!Hex) return -1;
  if (Char >= u'a' && Char <= u'f') return Char - u'a' + 10;
  if (Char >= u'A' && Char <= u'F') return Char - u'A' + 10;
  return -1;
}

// Position counts cells from the first digit's column, and a minus sign takes cell 0. The cursor
// is then put behind the character.
void Echo(const FIELD& F, UINTN Position, CHAR16 Char) {
  SetAttribute(ATTR_HIGHLIGHT);
  PaintChar(F.FirstDigit + Position, F.Row, Char);
  (void)gST->ConOut->SetCursorPosition(gST->ConOut, F.FirstDigit + Position + 1, F.Row);
}

void PaintEmptyField(const FIELD& F) {
  SetAttribute(ATTR_HIGHLIGHT);
  UINTN Column = F.Column;
  Column += PaintText(Column, F.Row, 0, F.Lead);
  PaintBlanks(Column, F.Row, F.Width);
  (void)PaintText(Column + F.Width, F.Row, 0, F.Tail);
  (void)gST->ConOut->SetCursorPosition(gST->ConOut, F.FirstDigit, F.Row);
}

// Moves the value one step and accepts it at once, without reading a key. The text is built before
// anything is painted, so running out of memory leaves both the screen and the result as they
// were.
EFI_STATUS Step(SESSION* S, UINTN Index, const FIELD& F, STEP Direction) {
  const MENU_ENTRY& E = S->Menu.Entries[Index];
  const UINT64 Value = StepValue(F.Range, CurrentValue(E, F), Direction == STEP::UP);
  STRING_BUILDER Text;
  bool Built = Text.TryAppend(F.Lead);
  if (F.IsNumeric) {
    Built = Built && AppendNumeric(&Text, E.Op, Value);
  } else {
    const DISPLAY_VALUE Shown = WithDatePart(E.Statement->Value, F.IsTime, F.Sequence, Value);
    Built = Built && AppendDatePart(&Text, Shown, F.IsTime, F.Sequence);
  }
  if (!Built || !Text.TryAppend(F.Tail)) return EFI_OUT_OF_RESOURCES;
  SetAttribute(ATTR_MENU);
  // The whole field is blanked first because the new text may be shorter, as when 10 steps down to
  // 9.
  PaintBlanks(F.Column, F.Row, StrLen(F.Lead) + F.Width + StrLen(F.Tail));
  SetAttribute(ATTR_HIGHLIGHT);
  (void)PaintText(F.Column, F.Row, 0, CHAR16_VIEW(Text.Text(), Text.Length()));
  return Accept(S, Index, F, Value);
}

// Reads keys until the entry is accepted or given up. Sign and magnitude are kept apart, so the
// bounds can be checked digit by digit in unsigned arithmetic. Status starts as an error and only
// Accept replaces it; Escape, a failed read and ending with no digits therefore all return
// EFI_DEVICE_ERROR and leave the result alone.
EFI_STATUS Type(SESSION* S, UINTN Index, const FIELD& F) {
  const NUMERIC_RANGE& R = F.Range;
  const bool Hex = R.Display == NUMERIC_DISPLAY::HEX;
  const bool Signed = R.Display == NUMERIC_DISPLAY::SIGNED;
  const UINT64 Base = Hex ? 16 : 10;
  // The magnitude before each digit, for backspace to return to. Typing 4 and 2 stores 0 and 4 and
  // reaches 42; one backspace brings back 4. The width test below keeps Digits in bounds, so no
  // field may be wider than MAX_FIELD.
  UINT64 History[MAX_FIELD + 1];
  UINTN Digits = 0;
  UINT64 Magnitude = 0;
  bool Negative = false;
  PaintEmptyField(F);
  const BOOLEAN Cursor = gST->ConOut->Mode->CursorVisible;
  (void)gST->ConOut->EnableCursor(gST->ConOut, TRUE);
  EFI_STATUS Status = EFI_DEVICE_ERROR;
  for (;;) {
    EFI_INPUT_KEY Key;
    if (EFI_ERROR(ReadKey(&Key)) || Key.ScanCode == SCAN_ESC) break;
    // Cells in use, the sign included. It is taken before the key acts, so backspace below clears
    // cell Typed - 1 even though Digits has already gone down.
    const UINTN Typed = Digits + (Negative ? 1 : 0);
    const bool Ends = Key.UnicodeChar == CHAR_CARRIAGE_RETURN || Key.ScanCode == SCAN_UP || Key.ScanCode == SCAN_DOWN ||
                      Key.ScanCode == SCAN_LEFT || Key.ScanCode == SCAN_RIGHT;
    if (Ends) {
      // Nothing typed changes nothing.
      if (Digits == 0) break;
      if (PassesFinalCheck(R, Magnitude, Negative)) {
        ShowStatus(S->Layout, STATUS_MARK::INPUT_ERROR, false);
        // A negative entry is handed on in two's complement: 5 after a minus sign becomes 0 - 5,
        // which Accept cuts to the numeric's width.
        Status = Accept(S, Index, F, Negative ? 0 - Magnitude : Magnitude);
        break;
      }
      // The digits stay in the field, so the user can go on typing or delete some.
      ShowStatus(S->Layout, STATUS_MARK::INPUT_ERROR, true);
      continue;
    }
    if (Key.UnicodeChar == CHAR_BACKSPACE) {
      if (Digits > 0) {
        // With no digits left, backspace removes the sign; in an empty field it does nothing.
        Magnitude = History[--Digits];
      } else if (!Negative) {
        continue;
      } else {
        Negative = false;
      }
      SetAttribute(ATTR_HIGHLIGHT);
      PaintChar(F.FirstDigit + Typed - 1, F.Row, u' ');
      (void)gST->ConOut->SetCursorPosition(gST->ConOut, F.FirstDigit + Typed - 1, F.Row);
      continue;
    }
    // A full field, or a key with a scan code, is ignored without raising the error mark.
    if (Typed >= F.Width || Key.ScanCode != SCAN_NULL) continue;
    // The sign is taken only as the first character, and it does not count as a digit: a lone "-"
    // still ends as nothing typed.
    if (Key.UnicodeChar == u'-' && Signed && Typed == 0) {
      Negative = true;
      Echo(F, 0, u'-');
      continue;
    }
    const INTN Digit = DigitOf(Key.UnicodeChar, Hex);
    bool Fits = Digit >= 0;
    if (Fits && Negative) {
      Fits = StaysWithin(Magnitude, Base, static_cast<UINT64>(Digit), NegativeBound(R));
    } else if (Fits) {
      bool Allowed = false;
      const UINT64 Bound = PositiveBound(R, &Allowed);
      Fits = Allowed && StaysWithin(Magnitude, Base, static_cast<UINT64>(Digit), Bound);
    }
    // The mark follows the last character tried: a refused one sets it and the next good one
    // clears it.
    ShowStatus(S->Layout, STATUS_MARK::INPUT_ERROR, !Fits);
    if (!Fits) continue;
    History[Digits++] = Magnitude;
    Magnitude = Magnitude * Base + static_cast<UINT64>(Digit);
    Echo(F, Typed, Key.UnicodeChar);
  }
  // The loop is left only by break, so the mark is cleared and the cursor's visibility restored
  // however the edit ends.
  ShowStatus(S->Layout, STATUS_MARK::INPUT_ERROR, false);
  (void)gST->ConOut->EnableCursor(gST->ConOut, Cursor);
  return Status;
}

}  // namespace

// With a direction the value is stepped at once; with STEP::NONE the user types it.
EFI_STATUS EditInline(SESSION* Session, UINTN Index, STEP Direction) {
  const FIELD F = FieldOf(*Session, Index);
  if (Direction != STEP::NONE) return Step(Session, Index, F, Direction);
  return Type(Session, Index, F);
}
