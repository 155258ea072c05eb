// The console's screen model: a grid of characters and attributes with a
// cursor, in one of a few text modes, changed the way a firmware text console
// changes its display (UEFI 2.10, 12.4). It knows nothing of terminals; the
// painter reads the cells and the rows that changed.
#pragma once

#include <string>
#include <vector>

#include "platform/uefi/protocols/simple_text_output.h"

namespace hostfw {

// How a mode fails, when it does.
enum class MODE_FAULT {
  NONE,
  // QueryMode and SetMode answer EFI_UNSUPPORTED, as for a size the display
  // behind the console cannot show.
  UNSUPPORTED,
  // QueryMode answers, SetMode fails with EFI_DEVICE_ERROR: the display
  // reports the size but does not switch to it.
  DEVICE_ERROR,
};

struct TEXT_MODE {
  UINTN Columns;
  UINTN Rows;
  MODE_FAULT Fault = MODE_FAULT::NONE;
};

struct SCREEN_CELL {
  CHAR16 Char;
  UINT8 Attribute;
};

class SCREEN {
 public:
  // Modes 0 (80 x 25), 1 (80 x 50), 2 (100 x 31) and 3 (128 x 40); a size
  // given with ExtraColumns x ExtraRows becomes the mode the screen starts in,
  // appended as mode 4 unless it is one of those.
  SCREEN(UINTN ExtraColumns = 0, UINTN ExtraRows = 0);
  // Makes a mode fail; false for mode 0, which every console has, for the
  // mode the screen is in, and for one it lacks.
  bool BreakMode(UINTN ModeNumber, MODE_FAULT Fault);

  // The record the protocol's Mode member points at; the screen keeps it up to date.
  SIMPLE_TEXT_OUTPUT_MODE* ProtocolMode() { return &ModeRecord; }
  const SIMPLE_TEXT_OUTPUT_MODE& Mode() const { return ModeRecord; }
  UINTN Columns() const { return Modes[static_cast<size_t>(ModeRecord.Mode)].Columns; }
  UINTN Rows() const { return Modes[static_cast<size_t>(ModeRecord.Mode)].Rows; }

  // Default attribute, blank screen, cursor home and visible; the mode stays.
  void Reset();
  // CR to column 0, LF one row down (scrolling at the bottom), BS one cell back
  // (to the end of the previous row from column 0), TAB to the next multiple of
  // 8; other characters are written with the current attribute and the cursor
  // wraps to the next row after the last column. Characters without a glyph
  // show as U+FFFD and give EFI_WARN_UNKNOWN_GLYPH.
  EFI_STATUS OutputString(const CHAR16* String);
  EFI_STATUS TestString(const CHAR16* String) const;
  EFI_STATUS QueryMode(UINTN ModeNumber, UINTN* Columns, UINTN* Rows) const;
  EFI_STATUS SetMode(UINTN ModeNumber);
  EFI_STATUS SetAttribute(UINTN Attribute);
  EFI_STATUS ClearScreen();
  EFI_STATUS SetCursorPosition(UINTN Column, UINTN Row);
  EFI_STATUS EnableCursor(BOOLEAN Visible);

  const SCREEN_CELL& Cell(UINTN Column, UINTN Row) const { return Cells[Index(Column, Row)]; }
  // One line per row, top to bottom, each ended by "\n" and with its trailing
  // blanks trimmed; empty rows stay as empty lines. UTF-8.
  std::string Dump() const;
  // The attributes the same way, one line per row: each run of cells with one
  // attribute as "COLUMN:AA" (the run's first column in decimal, the attribute
  // in two upper-case hex digits), runs separated by one blank, e.g.
  // "0:1F 3:70 30:07". Every cell counts, blanks too.
  std::string AttributeDump() const;

  // What changed since the painter last looked: the rows the whole display
  // moved up by, then the rows to draw again (all of them after a clear or a
  // mode change, which also set Cleared).
  struct DAMAGE {
    UINTN Scrolled = 0;
    bool Cleared = false;
    std::vector<bool> Rows;
  };
  DAMAGE TakeDamage();

 private:
  static bool HasGlyph(CHAR16 Char);
  void Blank();
  void Put(CHAR16 Char);
  void LineFeed();
  void MarkDirty(UINTN Row) { Dirty[Row] = true; }

  std::vector<TEXT_MODE> Modes;
  SIMPLE_TEXT_OUTPUT_MODE ModeRecord{};
  // The rows are a ring: scrolling moves Top instead of the cells.
  UINTN Index(UINTN Column, UINTN Row) const { return ((Top + Row) % Rows()) * Columns() + Column; }
  std::vector<SCREEN_CELL> Cells;
  UINTN Top = 0;
  std::vector<bool> Dirty;
  UINTN Scrolled = 0;
  bool Cleared = true;
};

}  // namespace hostfw
