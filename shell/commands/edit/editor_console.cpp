/*
 * Brackets a run of an editor: SaveConsole notes the mode and colours, OpenEditorConsole gathers
 * the screen size, keyboard and pointer, and RestoreConsole puts the saved state back. The state
 * has to be saved before anything changes the mode or colours.
 */
#include "shell/commands/edit/editor_console.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/simple_text_output.h"

CONSOLE_STATE SaveConsole() { return {gST->ConOut->Mode->Mode, gST->ConOut->Mode->Attribute}; }

void RestoreConsole(const CONSOLE_STATE& Saved) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  if (Out->Mode->Mode != Saved.Mode) (void)Out->SetMode(Out, static_cast<UINTN>(Saved.Mode));
  (void)Out->SetAttribute(Out, static_cast<UINTN>(Saved.Attribute));
  (void)Out->ClearScreen(Out);
  ShowCursor(TRUE);
}

BOOLEAN OpenEditorConsole(EDITOR_SCREEN& Screen, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL** Keys, EDITOR_POINTER& Pointer) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  Screen.Attribute = static_cast<UINTN>(Out->Mode->Attribute);
  // Both sizes are replaced together, so a failed query leaves no half-filled size in use.
  if (EFI_ERROR(Out->QueryMode(Out, static_cast<UINTN>(Out->Mode->Mode), &Screen.Columns, &Screen.Rows))) {
    Screen.Columns = 80;
    Screen.Rows = 25;
  }
  STATUS_OR<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL*> Found =
      HandleProtocolOf<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle);
  // Screen is already filled here, but *Keys is not set, so a caller must not read it after FALSE.
  if (Found.IsError()) return FALSE;
  *Keys = Found.Value();
  Pointer.Find();
  return TRUE;
}
