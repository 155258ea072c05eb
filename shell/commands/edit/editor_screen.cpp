/*
 * Composes one screen row at a time in memory and sends it to the firmware console in a single
 * call. Start comes first: it sets the row's width and fills it with spaces, and without its
 * buffer the later calls do nothing. Put and Append share End_, the column after the latest text,
 * and Draw writes the full width, which covers what the row showed before.
 */
#include "shell/commands/edit/editor_screen.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/runtime/var_args.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/lib/formatter.h"

// 0x1F becomes 0x71: only three foreground bits move up, since a console background has no bright
// bit.
UINTN ReverseVideo(UINTN Attribute) { return ((Attribute & 0x07) << 4) | ((Attribute >> 4) & 0x0F); }

EFI_STATUS ROW_TEXT::Start(const EDITOR_SCREEN& Screen, UINTN Row) {
  // Writing the bottom row's last cell moves the cursor past the screen, and
  // the console scrolls.
  Width_ = Row + 1 == Screen.Rows ? Screen.Columns - 1 : Screen.Columns;
  Row_ = Row;
  End_ = 0;
  Cells_ = AllocateArray<CHAR16>(Width_ + 1);
  if (!Cells_) return EFI_OUT_OF_RESOURCES;
  for (UINTN Column = 0; Column < Width_; ++Column) Cells_[Column] = u' ';
  Cells_[Width_] = 0;
  return EFI_SUCCESS;
}

void ROW_TEXT::Put(UINTN Column, const CHAR16* Text, UINTN Length) {
  if (!Cells_) return;
  UINTN Index = 0;
  for (; Index < Length && Column + Index < Width_; ++Index) Cells_[Column + Index] = Text[Index];
  End_ = Column + Index;
}

void ROW_TEXT::Put(UINTN Column, const CHAR16* Text) { Put(Column, Text, Text == nullptr ? 0 : StrLen(Text)); }

void ROW_TEXT::Append(const CHAR16* Format, ...) {
  if (!Cells_ || End_ >= Width_) return;
  VA_LIST Marker;
  VA_START(Marker, Format);
  // The formatter terminates what it writes; the cell it ends on is put back.
  const CHAR16 After = Cells_[Width_];
  const UINTN Written = FormatTextV(&Cells_[End_], (Width_ - End_ + 1) * sizeof(CHAR16), Format, Marker);
  VA_END(Marker);
  // A result longer than the room left counts only as far as the row's width, so End_ never passes
  // it here.
  const UINTN Kept = Written < Width_ - End_ ? Written : Width_ - End_;
  // Text that ends early leaves its terminator in this cell, where it would cut the row short in
  // Draw.
  if (End_ + Kept < Width_) Cells_[End_ + Kept] = u' ';
  Cells_[Width_] = After;
  End_ += Kept;
}

void ROW_TEXT::Draw(UINTN Attribute) const {
  if (!Cells_) return;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  (void)Out->SetAttribute(Out, Attribute);
  (void)Out->SetCursorPosition(Out, 0, Row_);
  (void)Out->OutputString(Out, Cells_.Get());
}

void PlaceCursor(UINTN Column, UINTN Row) { (void)gST->ConOut->SetCursorPosition(gST->ConOut, Column, Row); }

void ShowCursor(BOOLEAN Visible) { (void)gST->ConOut->EnableCursor(gST->ConOut, Visible); }
