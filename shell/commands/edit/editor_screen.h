// The console as both editors draw on it: its size and the text colours,
// reverse video for the bars, and whole rows composed in memory and written
// in one call, never into the bottom row's last cell (which would scroll).
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/base.h"

struct EDITOR_SCREEN {
  UINTN Rows = 0;
  UINTN Columns = 0;
  // The attribute the text area is drawn in: the console's at start-up.
  UINTN Attribute = 0;
};

// The foreground (one of the eight basic colours) becomes the background
// and the background the foreground.
UINTN ReverseVideo(UINTN Attribute);

// One screen row being composed: spaces to the width the row may take,
// text put at columns and cut at that width. Row is 0-based.
class ROW_TEXT {
 public:
  ROW_TEXT() = default;
  // EFI_OUT_OF_RESOURCES when the row's buffer cannot be had.
  EFI_STATUS Start(const EDITOR_SCREEN& Screen, UINTN Row);
  // Text from Column on; what passes the width is dropped.
  void Put(UINTN Column, const CHAR16* Text, UINTN Length);
  void Put(UINTN Column, const CHAR16* Text);
  // Formatted text after what was put last.
  void Append(const CHAR16* Format, ...);
  UINTN End() const { return End_; }
  // Writes the row at its place in Attribute.
  void Draw(UINTN Attribute) const;

 private:
  POOL_PTR<CHAR16> Cells_;
  UINTN Width_ = 0;
  UINTN Row_ = 0;
  UINTN End_ = 0;
};

// The cursor at Column, Row (0-based), shown or hidden.
void PlaceCursor(UINTN Column, UINTN Row);
void ShowCursor(BOOLEAN Visible);
