/*
 * Paints a form's menu into the area its layout gives. PaintMenu clears what may be left over,
 * then hands PaintEntry each entry with its first row and the last usable row. PaintEntry paints
 * the value column and then the prompt; each painter reports how many lines its text took, and the
 * shorter column is blanked to match, so a repaint of the same form needs no full clear. Rows are
 * signed and checked one by one, because a partly scrolled entry starts above the menu.
 */
#include "lantern/menu_painter.h"

#include "lantern/colours.h"
#include "lantern/engine.h"
#include "lantern/screen_output.h"
#include "lantern/value_repair.h"
#include "lantern/value_text.h"
#include "lantern/wrap_line.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

constexpr UINTN REFERENCE_MARK_OFFSET = 2;  // the ► stands two columns left of a reference's prompt

// Which date or time fields the opcode's flags hide: year (or hour) 0x01,
// month (minute) 0x02, day (second) 0x04, in display order.
bool IsSuppressedPart(const MENU_ENTRY& Entry) {
  static constexpr UINT8 DATE_BITS[] = {EFI_QF_DATE_MONTH_SUPPRESS, EFI_QF_DATE_DAY_SUPPRESS,
                                        EFI_QF_DATE_YEAR_SUPPRESS};
  static constexpr UINT8 TIME_BITS[] = {QF_TIME_HOUR_SUPPRESS, QF_TIME_MINUTE_SUPPRESS, QF_TIME_SECOND_SUPPRESS};
  // Sequence must be 0 to 2 and the entry a date or time: whatever is not a time is looked up as a
  // date.
  const UINT8 Bit = Entry.Op.Code() == EFI_IFR_TIME_OP ? TIME_BITS[Entry.Sequence] : DATE_BITS[Entry.Sequence];
  return (Entry.Op.QuestionFlags() & Bit) != 0;
}

UINTN RowAttribute(const MENU_ENTRY& Entry) {
  if (Entry.GrayOut) return ATTR_GRAYED;
  return Entry.Op.Code() == EFI_IFR_SUBTITLE_OP ? ATTR_SUBTITLE : ATTR_MENU;
}

struct PAINT {
  const SESSION& Session;
  const MENU_ENTRY& Entry;
  INTN FirstRow;  // the entry's first line; lines above the menu are hidden
  UINTN LastRow;
};

// The row at MenuTop belongs to the up arrow, so with MenuTop 3 and LastRow 20 the rows 4 to 20
// count as shown. The comparison is signed because a scrolled entry can begin on a negative row.
bool RowShown(const PAINT& P, INTN Row) {
  return Row >= static_cast<INTN>(P.Session.Layout.MenuTop + 1) && Row <= static_cast<INTN>(P.LastRow);
}

// Paints Text wrapped at Width from Column, a line a row; returns the lines.
UINTN PaintColumn(const PAINT& P, CHAR16_VIEW Text, UINTN Column, UINTN WrapWidth, UINTN PadWidth) {
  WRAP_CURSOR Cursor;
  WRAPPED_LINE Line;
  UINTN Lines = 0;
  while (WrapLine(Text, WrapWidth, &Cursor, &Line)) {
    // Hidden lines are counted too, so the result is the text's full height and the caller can
    // line up the other column with it.
    const INTN Row = P.FirstRow + static_cast<INTN>(Lines++);
    if (RowShown(P, Row)) (void)PaintText(Column, static_cast<UINTN>(Row), PadWidth, Line.Text, Line.Glyph);
  }
  return Lines;
}

// Lines count from the entry's first row, FromLine included and ToLine not; a ToLine that is not
// larger blanks nothing.
void BlankColumn(const PAINT& P, UINTN Column, UINTN Width, UINTN FromLine, UINTN ToLine) {
  for (UINTN Line = FromLine; Line < ToLine; ++Line) {
    const INTN Row = P.FirstRow + static_cast<INTN>(Line);
    if (RowShown(P, Row)) PaintBlanks(Column, static_cast<UINTN>(Row), Width);
  }
}

// A date or time part drops its leading blanks and moves right instead;
// a suppressed field shows as blanks.
UINTN PaintValue(const PAINT& P, const STRING_BUILDER& Value, UINTN Attribute) {
  const LAYOUT& L = P.Session.Layout;
  CHAR16_VIEW Text(Value.Text(), Value.Length());
  UINTN Column = P.Entry.OptCol;
  // A modal form's menu ends before the value column's grid would.
  const UINTN Right = L.Modal ? L.Area.Right - L.ModalIndent : HelpColumn(L);
  // Padding stops at Right: with Column 50, OptionWidth 20 and Right 65 it is 15. A column at or
  // past Right gets none, as the unsigned subtraction would wrap there.
  UINTN Pad = Column + L.OptionWidth <= Right ? L.OptionWidth : (Right > Column ? Right - Column : 0);
  SetAttribute(Attribute);
  if (IsDateOrTime(P.Entry)) {
    while (!Text.IsEmpty() && Text[0] == u' ') {
      Text = Text.From(1);
      ++Column;
    }
    Pad = P.Entry.Sequence == 2 ? L.OptionWidth - 7 : 0;
    if (IsSuppressedPart(P.Entry)) {
      if (RowShown(P, P.FirstRow)) {
        const auto Row = static_cast<UINTN>(P.FirstRow);
        PaintBlanks(Column, Row, Text.Length);
        PaintBlanks(Column + Text.Length, Row, Pad > Text.Length ? Pad - Text.Length : 0);
      }
      return 1;
    }
  }
  return PaintColumn(P, Text, Column, L.OptionWidth - 1, Pad);
}

UINTN PaintPrompt(const PAINT& P, UINTN Attribute) {
  const LAYOUT& L = P.Session.Layout;
  const MENU_ENTRY& E = P.Entry;
  const UINTN Begin = L.Area.Left + (L.Modal ? L.ModalIndent : 0);
  const UINTN Width = PromptWrapWidth(E, L);
  const UINTN Pad = Width + (IsFullLine(E) ? 2 : 1);
  const CHAR16_VIEW Prompt(E.Prompt);
  WRAP_CURSOR Cursor;
  WRAPPED_LINE Line;
  UINTN Lines = 0;
  while (WrapLine(Prompt, Width, &Cursor, &Line)) {
    const INTN Row = P.FirstRow + static_cast<INTN>(Lines);
    if (RowShown(P, Row)) {
      const auto At = static_cast<UINTN>(Row);
      SetAttribute(ATTR_MENU);
      // When the same form is repainted nothing else erases the columns left of the prompt, so an
      // old mark could stay there. E.Col must not be below Begin, as the difference is unsigned.
      PaintBlanks(Begin, At, E.Col - Begin);
      SetAttribute(Attribute);
      if (Lines == 0 && E.Op.Code() == EFI_IFR_REF_OP && E.Col >= Begin + REFERENCE_MARK_OFFSET) {
        PaintChar(E.Col - REFERENCE_MARK_OFFSET, At, GEOMETRICSHAPE_RIGHT_TRIANGLE);
      }
      (void)PaintText(E.Col, At, Pad, Line.Text, Line.Glyph);
    }
    ++Lines;
  }
  return Lines;
}

EFI_STATUS PaintEntry(const PAINT& P, bool Highlighted) {
  const MENU_ENTRY& E = P.Entry;
  const LAYOUT& L = P.Session.Layout;
  const UINTN Normal = RowAttribute(E);
  STRING_BUILDER Value;
  // The value is built before anything is painted, so an entry whose value fails leaves its rows
  // untouched. EFI_NOT_FOUND from here is what sends PaintMenu to RepairValue.
  EFI_STATUS Status = AppendValueText(E, false, &Value);
  if (EFI_ERROR(Status)) return Status;
  POOL_PTR<CHAR16> Second(SecondText(E));
  const bool HasValue = Value.Length() != 0;
  // With a value, only the value carries the highlight.
  const UINTN PromptAttribute = Highlighted && !HasValue ? ATTR_HIGHLIGHT : Normal;

  UINTN ValueLines = 0;
  if (HasValue) ValueLines = PaintValue(P, Value, Highlighted ? ATTR_HIGHLIGHT : Normal);
  // The second text goes into the same column from the same first row, so its line count replaces
  // the value's.
  if (Second) {
    SetAttribute(Normal);
    ValueLines = PaintColumn(P, Second.Get(), E.OptCol, L.OptionWidth - 1, L.OptionWidth);
  }
  SetAttribute(Normal);
  if (IsDateOrTime(E)) {
    // The parts share the first part's prompt; the last blanks the value
    // column beside a prompt that takes more than one row.
    if (E.Sequence == 0) (void)PaintPrompt(P, PromptAttribute);
    if (E.Sequence == 2) BlankColumn(P, E.OptCol, L.OptionWidth, 1, E.Skip);
    return EFI_SUCCESS;
  }
  const UINTN PromptLines = PaintPrompt(P, PromptAttribute);
  if (!IsFullLine(E)) {
    SetAttribute(Normal);
    if (PromptLines < ValueLines) {
      BlankColumn(P, E.Col, PromptWrapWidth(E, L) + 1, PromptLines, ValueLines);
    } else {
      BlankColumn(P, E.OptCol, L.OptionWidth, ValueLines, PromptLines);
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS PaintMenu(SESSION* Session) {
  const LAYOUT& L = Session->Layout;
  const LAST_FORM& Last = gEngine.LastForm;
  const bool SameForm = Last.Known && Last.HiiHandle == Session->Form->HiiHandle &&
                        CompareMem(&Last.FormSetGuid, &Session->Form->FormSetGuid, sizeof(EFI_GUID)) == 0;
  const UINTN Left = L.Area.Left + (L.Modal ? L.ModalIndent : 0);
  const UINTN Right = L.Area.Right - (L.Modal ? L.ModalIndent : 0);
  if (!SameForm) ClearRectangle(Left, Right, L.MenuTop, L.MenuBottom, ATTR_MENU);
  // The arrow row is cleared on each call, since no entry paints there and the up arrow must go
  // once the menu is back at its start.
  ClearRectangle(Left, Right, L.MenuTop, L.MenuTop + 1, ATTR_MENU);
  if (Session->Menu.Count != 0 && (Session->Top > 0 || Session->TopHidden > 0)) {
    SetAttribute(ATTR_ARROW);
    PaintChar(ArrowColumn(L), L.MenuTop, ARROW_UP);
  }

  const UINTN LastRow = L.MenuBottom - 2;
  UINTN Row = L.MenuTop + 1;
  bool More = false;
  for (UINTN I = Session->Top; I < Session->Menu.Count; ++I) {
    const INTN First = RowOf(*Session, I);
    if (First > static_cast<INTN>(LastRow)) {
      More = true;
      break;
    }
    const PAINT P = {*Session, Session->Menu.Entries[I], First, LastRow};
    EFI_STATUS Status = PaintEntry(P, I == Session->Highlight);
    if (Status == EFI_NOT_FOUND) return RepairValue(Session, I);
    if (EFI_ERROR(Status)) return Status;
    const INTN End = First + static_cast<INTN>(Session->Menu.Entries[I].Skip);
    if (End > static_cast<INTN>(Row)) Row = static_cast<UINTN>(End);
    // End is one past the entry's last row: with LastRow 20, an entry whose End is 22 has row 21
    // cut off, so there is more below.
    if (End > static_cast<INTN>(LastRow) + 1) More = true;
  }
  const UINTN BlankWidth = L.Modal ? L.Width - 2 * L.ModalIndent : L.Width - L.HelpWidth;
  ClearRectangle(Left, Left + BlankWidth, Row, L.MenuBottom, ATTR_MENU);
  // The arrow comes after the clearing, which can reach its row and would erase it.
  if (More) {
    SetAttribute(ATTR_ARROW);
    PaintChar(ArrowColumn(L), L.MenuBottom - 1, ARROW_DOWN);
  }
  return EFI_SUCCESS;
}
