// The text editor's state for one run of edit: the buffer, the screen and its
// bars, the clipboard and the devices, and what the last refresh showed.
#pragma once

#include "platform/uefi/protocols/simple_text_input.h"
#include "shell/commands/edit/editor_clipboard.h"
#include "shell/commands/edit/editor_keys.h"
#include "shell/commands/edit/editor_pointer.h"
#include "shell/commands/edit/editor_screen.h"
#include "shell/commands/edit/file_buffer.h"
#include "shell/commands/edit/status_bar.h"

// What the screen showed after the last refresh, to draw only what changed.
struct SHOWN_STATE {
  UINTN FileNameGeneration;
  TEXT_FILE_TYPE FileType;
  BOOLEAN Modified;
  BOOLEAN ReadOnly;
  BOOLEAN InsertMode;
  EDITOR_POSITION FilePosition;
  EDITOR_POSITION LowVisible;
  EDITOR_POSITION MousePosition;
};

struct TEXT_EDITOR {
  FILE_BUFFER Buffer;
  EDITOR_SCREEN Screen;
  STATUS_BAR Status;
  EDITOR_CLIPBOARD Clipboard;
  EDITOR_POINTER Pointer;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys = nullptr;
  EFI_HII_HANDLE Package = nullptr;
  BOOLEAN ExitRequested = FALSE;
  // The next refresh draws everything.
  BOOLEAN FirstRefresh = TRUE;
  BOOLEAN PointerMoved = FALSE;
  SHOWN_STATE Shown = {};
};

// Draws what changed since the last refresh (edit_view.cpp).
void RefreshEditor(TEXT_EDITOR& Editor);

// One key (edit_keys.cpp). EFI_OUT_OF_RESOURCES ends the editor; another
// failure leaves a message and the editor goes on.
EFI_STATUS HandleEditorKey(TEXT_EDITOR& Editor, const EFI_KEY_DATA& Key);
// One report of the pointer: it moves, and a press moves the cursor to the
// cell under it.
void ApplyPointer(TEXT_EDITOR& Editor);

// The commands by function key from F1 and by control code
// (edit_commands.cpp).
extern const EDITOR_COMMAND<TEXT_EDITOR> EDIT_FUNCTION_KEYS[10];
extern const EDITOR_COMMAND<TEXT_EDITOR> EDIT_CONTROL_KEYS[CONTROL_CODE_COUNT];
