// The console around a run of either editor: what it was, put back when the
// editor ends, and the devices the editor reads.
#pragma once

#include "platform/uefi/protocols/simple_text_input.h"
#include "shell/commands/edit/editor_pointer.h"
#include "shell/commands/edit/editor_screen.h"

struct CONSOLE_STATE {
  INT32 Mode;
  INT32 Attribute;
};

CONSOLE_STATE SaveConsole();
// The saved mode and colours, a clear screen and the cursor shown.
void RestoreConsole(const CONSOLE_STATE& Saved);

// The screen's size (80 x 25 when the mode cannot say) and colours, the
// keyboard and the pointer if there is one. FALSE when the console has no
// Simple Text Input Ex, without which control keys cannot be told apart.
BOOLEAN OpenEditorConsole(EDITOR_SCREEN& Screen, EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL** Keys, EDITOR_POINTER& Pointer);
