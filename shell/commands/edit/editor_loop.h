// The loop both editors run until their Exit command: each pass reads a key
// if one is waiting, then the pointer, then refreshes, so that each look for
// input comes after the screen shows the last one. The loop never blocks.
#pragma once

#include "shell/commands/edit/editor_keys.h"
#include "shell/commands/edit/editor_strings.h"

template <typename EDITOR>
struct EDITOR_LOOP {
  EFI_STATUS (*HandleKey)(EDITOR& Editor, const EFI_KEY_DATA& Key);
  void (*ApplyPointer)(EDITOR& Editor);
  void (*Refresh)(EDITOR& Editor);
};

// EFI_SUCCESS once the editor asked to exit; EFI_OUT_OF_RESOURCES, which
// ends it at once. Any other failure of a key leaves a message (a generic
// one if the command left none) and the editor goes on.
template <typename EDITOR>
EFI_STATUS RunEditorLoop(EDITOR& Editor, const EDITOR_LOOP<EDITOR>& Loop) {
  Loop.Refresh(Editor);
  while (!Editor.ExitRequested) {
    EFI_STATUS Status = EFI_SUCCESS;
    EFI_KEY_DATA Key = {};
    if (ReadWaitingKey(Editor.Keys, &Key)) {
      Editor.Status.Mark();
      Editor.PointerMoved = TRUE;
      Status = Loop.HandleKey(Editor, Key);
      // A prompt of the command may have been drawn over the bar.
      Editor.Status.RequestDraw();
    }
    Loop.ApplyPointer(Editor);
    if (EFI_ERROR(Status) && Status != EFI_OUT_OF_RESOURCES && Editor.Status.IsEmpty()) {
      Editor.Status.Show(STR_EDITOR_DISK_ERROR_TRY_AGAIN.Id);
    }
    Loop.Refresh(Editor);
    if (Status == EFI_OUT_OF_RESOURCES) return Status;
  }
  return EFI_SUCCESS;
}
