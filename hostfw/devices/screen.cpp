/*
 * Keeps the text console's display in memory and notes what has to be redrawn. OutputString sends
 * printable characters to Put and line feeds to LineFeed, which change the cells and mark rows in
 * Dirty until TakeDamage collects them. ModeRecord holds the mode, attribute and cursor that these
 * methods share. Columns and Rows are looked up from its Mode field, so a new mode must be stored
 * there before Blank sizes the grid.
 */
#include "hostfw/devices/screen.h"

#include <algorithm>

#include "hostfw/devices/utf8.h"
#include "platform/uefi/protocols/simple_text_input.h"

namespace hostfw {

namespace {
constexpr UINT8 DEFAULT_ATTRIBUTE = static_cast<UINT8>(EfiTextAttr(EFI_LIGHTGRAY, EFI_BLACK));
constexpr CHAR16 UNKNOWN_GLYPH = 0xFFFD;
constexpr UINTN TAB_STOP = 8;
}  // namespace

// A size counts only when both numbers are nonzero. 100 x 31 matches an entry and starts in mode
// 2, while 120 x 40 is appended and starts as mode 4.
SCREEN::SCREEN(UINTN ExtraColumns, UINTN ExtraRows) : Modes{{80, 25}, {80, 50}, {100, 31}, {128, 40}} {
  size_t Start = 0;
  if (ExtraColumns != 0 && ExtraRows != 0) {
    auto Found = std::find_if(Modes.begin(), Modes.end(),
                              [&](const TEXT_MODE& M) { return M.Columns == ExtraColumns && M.Rows == ExtraRows; });
    if (Found == Modes.end()) {
      Modes.push_back({ExtraColumns, ExtraRows});
      Start = Modes.size() - 1;
    } else {
      Start = static_cast<size_t>(Found - Modes.begin());
    }
  }
  // Set after the possible append, so that the count includes the extra mode. Mode has to be valid
  // before Blank asks for Columns and Rows.
  ModeRecord.MaxMode = static_cast<INT32>(Modes.size());
  ModeRecord.Mode = static_cast<INT32>(Start);
  ModeRecord.Attribute = DEFAULT_ATTRIBUTE;
  ModeRecord.CursorVisible = TRUE;
  Blank();
}

// Rebuilds the grid for the current mode, filled with the current attribute rather than the
// default one.
void SCREEN::Blank() {
  Cells.assign(Columns() * Rows(), SCREEN_CELL{u' ', static_cast<UINT8>(ModeRecord.Attribute)});
  Top = 0;
  Dirty.assign(Rows(), true);
  // Scrolls not yet painted no longer matter, since every row is marked for drawing.
  Scrolled = 0;
  Cleared = true;
  ModeRecord.CursorColumn = 0;
  ModeRecord.CursorRow = 0;
}

void SCREEN::Reset() {
  // The attribute comes before Blank, which fills the cells with it.
  ModeRecord.Attribute = DEFAULT_ATTRIBUTE;
  ModeRecord.CursorVisible = TRUE;
  Blank();
}

// Refuses control characters, DEL and the C1 range, surrogates and two noncharacters. A surrogate
// pair is judged half by half, so it shows as two replacement characters.
bool SCREEN::HasGlyph(CHAR16 Char) {
  if (Char < 0x20) return false;
  if (Char >= 0x7F && Char < 0xA0) return false;
  if (Char >= 0xD800 && Char <= 0xDFFF) return false;
  return Char != 0xFFFE && Char != 0xFFFF;
}

// Keeps the column; Put sets it to 0 itself when a row is full.
void SCREEN::LineFeed() {
  UINTN Row = static_cast<UINTN>(ModeRecord.CursorRow);
  if (Row + 1 < Rows()) {
    ModeRecord.CursorRow = static_cast<INT32>(Row + 1);
    return;
  }
  // At the bottom the display moves up a row; the new row takes the current
  // attribute, as the text of a firmware console does.
  Top = (Top + 1) % Rows();
  // Index already uses the moved Top, so this is the former top row, reused. With 25 rows and Top
  // going from 0 to 1, row 24 maps to (1 + 24) % 25 = 0.
  auto Bottom = Cells.begin() + static_cast<std::ptrdiff_t>(Index(0, Rows() - 1));
  std::fill(Bottom, Bottom + static_cast<std::ptrdiff_t>(Columns()),
            SCREEN_CELL{u' ', static_cast<UINT8>(ModeRecord.Attribute)});
  // The rows keep their damage as they move up; the new bottom row is drawn.
  Dirty.erase(Dirty.begin());
  Dirty.push_back(true);
  ++Scrolled;
}

void SCREEN::Put(CHAR16 Char) {
  UINTN Column = static_cast<UINTN>(ModeRecord.CursorColumn);
  UINTN Row = static_cast<UINTN>(ModeRecord.CursorRow);
  Cells[Index(Column, Row)] = SCREEN_CELL{Char, static_cast<UINT8>(ModeRecord.Attribute)};
  // Must precede LineFeed, which shifts the marks up along with the rows when it scrolls.
  MarkDirty(Row);
  if (Column + 1 < Columns()) {
    ModeRecord.CursorColumn = static_cast<INT32>(Column + 1);
    return;
  }
  // The wrap happens at once, so filling the last cell of the bottom row scrolls the display.
  ModeRecord.CursorColumn = 0;
  LineFeed();
}

// String must be a valid, null-terminated string. A character without a glyph does not stop the
// output; the warning is returned after everything has been written.
EFI_STATUS SCREEN::OutputString(const CHAR16* String) {
  EFI_STATUS Status = EFI_SUCCESS;
  for (const CHAR16* P = String; *P != 0; ++P) {
    switch (*P) {
      case CHAR_CARRIAGE_RETURN:
        ModeRecord.CursorColumn = 0;
        break;
      case CHAR_LINEFEED:
        LineFeed();
        break;
      case CHAR_BACKSPACE:
        // Only the cursor moves; the character stays in its cell. At the top left corner nothing
        // happens.
        if (ModeRecord.CursorColumn > 0) {
          --ModeRecord.CursorColumn;
        } else if (ModeRecord.CursorRow > 0) {
          --ModeRecord.CursorRow;
          ModeRecord.CursorColumn = static_cast<INT32>(Columns() - 1);
        }
        break;
      case CHAR_TAB: {
        UINTN Column = static_cast<UINTN>(ModeRecord.CursorColumn);
        // From column 3 the next stop is 8, from column 8 it is 16. In a 100-column mode, column
        // 97 would give 104, which is capped to 100.
        UINTN Next = std::min(Columns(), (Column / TAB_STOP + 1) * TAB_STOP);
        // Counts with its own variable because Put may wrap the cursor to column 0 on the last
        // blank.
        for (UINTN I = Column; I < Next; ++I) Put(u' ');
        break;
      }
      default:
        if (HasGlyph(*P)) {
          Put(*P);
        } else {
          Put(UNKNOWN_GLYPH);
          Status = EFI_WARN_UNKNOWN_GLYPH;
        }
        break;
    }
  }
  return Status;
}

EFI_STATUS SCREEN::TestString(const CHAR16* String) const {
  for (const CHAR16* P = String; *P != 0; ++P) {
    // These are the four characters OutputString handles as movements, so they pass although
    // HasGlyph refuses them.
    bool Control = *P == CHAR_CARRIAGE_RETURN || *P == CHAR_LINEFEED || *P == CHAR_BACKSPACE || *P == CHAR_TAB;
    if (!Control && !HasGlyph(*P)) return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

// Refusing the current mode, together with SetMode refusing faulty ones, keeps the screen out of
// any mode with a fault. NONE as Fault makes a mode work again.
bool SCREEN::BreakMode(UINTN ModeNumber, MODE_FAULT Fault) {
  if (ModeNumber == 0 || ModeNumber >= Modes.size() || ModeNumber == static_cast<UINTN>(ModeRecord.Mode)) return false;
  Modes[ModeNumber].Fault = Fault;
  return true;
}

EFI_STATUS SCREEN::QueryMode(UINTN ModeNumber, UINTN* Columns, UINTN* Rows) const {
  // A bad mode number is reported before null pointers are. A DEVICE_ERROR mode passes, so its
  // size can still be read.
  if (ModeNumber >= Modes.size() || Modes[ModeNumber].Fault == MODE_FAULT::UNSUPPORTED) return EFI_UNSUPPORTED;
  if (Columns == nullptr || Rows == nullptr) return EFI_INVALID_PARAMETER;
  *Columns = Modes[ModeNumber].Columns;
  *Rows = Modes[ModeNumber].Rows;
  return EFI_SUCCESS;
}

// A refused mode leaves the display untouched. Choosing the mode already in use succeeds and
// clears the screen.
EFI_STATUS SCREEN::SetMode(UINTN ModeNumber) {
  if (ModeNumber >= Modes.size() || Modes[ModeNumber].Fault == MODE_FAULT::UNSUPPORTED) return EFI_UNSUPPORTED;
  if (Modes[ModeNumber].Fault == MODE_FAULT::DEVICE_ERROR) return EFI_DEVICE_ERROR;
  ModeRecord.Mode = static_cast<INT32>(ModeNumber);
  Blank();
  return EFI_SUCCESS;
}

EFI_STATUS SCREEN::SetAttribute(UINTN Attribute) {
  // Bit 7 is the wide-glyph bit that form displays switch around wide text;
  // a text console keeps it and draws every character one cell wide, as
  // serial consoles do.
  if ((Attribute | 0xFF) != 0xFF) return EFI_UNSUPPORTED;
  // Applies to what is written or blanked from now on; cells already on the screen keep their
  // attribute.
  ModeRecord.Attribute = static_cast<INT32>(Attribute);
  return EFI_SUCCESS;
}

EFI_STATUS SCREEN::ClearScreen() {
  Blank();
  return EFI_SUCCESS;
}

// A position outside the grid leaves the cursor where it was. No row is marked, as the cursor is
// not part of the cells.
EFI_STATUS SCREEN::SetCursorPosition(UINTN Column, UINTN Row) {
  if (Column >= Columns() || Row >= Rows()) return EFI_UNSUPPORTED;
  ModeRecord.CursorColumn = static_cast<INT32>(Column);
  ModeRecord.CursorRow = static_cast<INT32>(Row);
  return EFI_SUCCESS;
}

EFI_STATUS SCREEN::EnableCursor(BOOLEAN Visible) {
  ModeRecord.CursorVisible = Visible ? TRUE : FALSE;
  return EFI_SUCCESS;
}

std::string SCREEN::Dump() const {
  std::string Out;
  for (UINTN Row = 0; Row < Rows(); ++Row) {
    UINTN End = Columns();
    while (End > 0 && Cell(End - 1, Row).Char == u' ') --End;
    // Cells hold only blanks, characters with a glyph or U+FFFD, so no lone surrogate reaches the
    // conversion.
    for (UINTN Column = 0; Column < End; ++Column) AppendUtf8(Out, Cell(Column, Row).Char);
    Out.push_back('\n');
  }
  return Out;
}

std::string SCREEN::AttributeDump() const {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string Out;
  for (UINTN Row = 0; Row < Rows(); ++Row) {
    for (UINTN Column = 0; Column < Columns(); ++Column) {
      UINT8 Attribute = Cell(Column, Row).Attribute;
      // Only a change from the cell to the left starts a new run; column 0 starts one in every
      // row.
      if (Column != 0 && Attribute == Cell(Column - 1, Row).Attribute) continue;
      if (Column != 0) Out.push_back(' ');
      Out += std::to_string(Column);
      Out.push_back(':');
      Out.push_back(HEX[Attribute >> 4]);
      Out.push_back(HEX[Attribute & 0xF]);
    }
    Out.push_back('\n');
  }
  return Out;
}

// Reading clears the record, so a second call with no output in between reports nothing to draw.
// Dirty is reset in place because MarkDirty needs it to keep one entry per row.
SCREEN::DAMAGE SCREEN::TakeDamage() {
  DAMAGE Taken;
  Taken.Scrolled = Scrolled;
  Taken.Cleared = Cleared;
  Taken.Rows = Dirty;
  std::fill(Dirty.begin(), Dirty.end(), false);
  Scrolled = 0;
  Cleared = false;
  return Taken;
}

}  // namespace hostfw
