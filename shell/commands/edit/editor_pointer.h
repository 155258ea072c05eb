// The pointer device of both editors, where the console has one: its
// movement turned into screen cells, with the remainder of each move kept
// so that slow moves still add up.
#pragma once

#include "platform/uefi/protocols/simple_pointer.h"
#include "shell/commands/edit/editor_screen.h"

// A screen cell, 1-based.
struct EDITOR_POSITION {
  UINTN Row;
  UINTN Column;
  bool operator==(const EDITOR_POSITION&) const = default;
};

class EDITOR_POINTER {
 public:
  // The pointer on the console-in handle, else the first handle's that
  // answers; none leaves the editor without a mouse.
  void Find();
  BOOLEAN Present() const { return Mouse_ != nullptr; }

  // Reads one report: Position moves by the cells it gives, kept within
  // columns MinColumn to MaxColumn and rows 2 to Rows - 1 (the text area);
  // *LeftButton says whether the button is down. FALSE: nothing new.
  BOOLEAN Read(const EDITOR_SCREEN& Screen, UINTN MinColumn, UINTN MaxColumn, EDITOR_POSITION* Position,
               BOOLEAN* LeftButton);

 private:
  EFI_SIMPLE_POINTER_PROTOCOL* Mouse_ = nullptr;
  INT32 AccumulatorX_ = 0;
  INT32 AccumulatorY_ = 0;
};

// The cells a move of Counts goes with Cells on the screen's axis, a screen
// being 50 mm at Resolution counts a millimetre; *Accumulator carries the
// rest of the division from one move to the next. A resolution of 0 moves
// nothing.
INT64 PointerCells(INT32 Counts, UINTN Cells, UINT64 Resolution, INT32* Accumulator);
