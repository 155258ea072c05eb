/*
 * Finds a mouse once and then turns its relative reports into moves of a 1-based screen position.
 * Find sets Mouse_, and Read does nothing while it is null. Each axis has its own accumulator,
 * which must live as long as the pointer, since PointerCells leaves there the counts too few to
 * make a cell.
 */
#include "shell/commands/edit/editor_pointer.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"

namespace {

constexpr INT64 SCREEN_MILLIMETRES = 50;

// Compares as signed, so a move past the top or left edge gives Low instead of wrapping to a huge
// UINTN.
UINTN Clamp(INT64 Value, UINTN Low, UINTN High) {
  if (Value < static_cast<INT64>(Low)) return Low;
  if (Value > static_cast<INT64>(High)) return High;
  return static_cast<UINTN>(Value);
}

}  // namespace

INT64 PointerCells(INT32 Counts, UINTN Cells, UINT64 Resolution, INT32* Accumulator) {
  const INT64 Divisor = static_cast<INT64>(Resolution) * SCREEN_MILLIMETRES;
  if (Divisor == 0 || Cells == 0) return 0;
  // With 80 cells and a resolution of 4 the divisor is 200: 7 counts scale to 560, which moves 2
  // cells and keeps 160 / 80 = 2 counts. A further 3 counts make (3 + 2) * 80 = 400, again 2
  // cells. Division truncates towards zero, so a leftward rest stays negative and adds up the same
  // way.
  const INT64 Scaled = (static_cast<INT64>(Counts) + *Accumulator) * static_cast<INT64>(Cells);
  *Accumulator = static_cast<INT32>((Scaled % Divisor) / static_cast<INT64>(Cells));
  return Scaled / Divisor;
}

void EDITOR_POINTER::Find() {
  STATUS_OR<EFI_SIMPLE_POINTER_PROTOCOL*> OnConsole = HandleProtocolOf<EFI_SIMPLE_POINTER_PROTOCOL>(gST->ConsoleInHandle);
  if (!OnConsole.IsError()) {
    Mouse_ = OnConsole.Value();
    return;
  }
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandlesWith<EFI_SIMPLE_POINTER_PROTOCOL>();
  if (Handles.IsError()) return;
  for (EFI_HANDLE Handle : Handles.Value()) {
    STATUS_OR<EFI_SIMPLE_POINTER_PROTOCOL*> Found = HandleProtocolOf<EFI_SIMPLE_POINTER_PROTOCOL>(Handle);
    if (!Found.IsError()) {
      Mouse_ = Found.Value();
      return;
    }
  }
}

BOOLEAN EDITOR_POINTER::Read(const EDITOR_SCREEN& Screen, UINTN MinColumn, UINTN MaxColumn, EDITOR_POSITION* Position,
                             BOOLEAN* LeftButton) {
  if (Mouse_ == nullptr) return FALSE;
  EFI_SIMPLE_POINTER_STATE State = {};
  // GetState also fails when nothing changed since the last call; Position and *LeftButton then
  // keep their values.
  if (Mouse_->GetState(Mouse_, &State) != EFI_SUCCESS) return FALSE;
  const INT64 Columns = PointerCells(State.RelativeMovementX, Screen.Columns, Mouse_->Mode->ResolutionX, &AccumulatorX_);
  const INT64 Rows = PointerCells(State.RelativeMovementY, Screen.Rows, Mouse_->Mode->ResolutionY, &AccumulatorY_);
  Position->Column = Clamp(static_cast<INT64>(Position->Column) + Columns, MinColumn, MaxColumn);
  Position->Row = Clamp(static_cast<INT64>(Position->Row) + Rows, 2, Screen.Rows - 1);
  *LeftButton = State.LeftButton;
  return TRUE;
}
