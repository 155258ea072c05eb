// The hex editor's state for one run of hexedit: the buffer, the screen and
// its bars, the clipboard and the devices, and what the last refresh showed.
#pragma once

#include "platform/uefi/protocols/cpu_io2.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "shell/commands/edit/editor_clipboard.h"
#include "shell/commands/edit/editor_keys.h"
#include "shell/commands/edit/editor_pointer.h"
#include "shell/commands/edit/editor_screen.h"
#include "shell/commands/edit/status_bar.h"
#include "shell/commands/hexedit/hex_buffer.h"
#include "shell/commands/hexedit/hex_sources.h"

// The byte columns of the screen, 1-based: the first byte's high digit and
// the last byte's low digit.
constexpr UINTN HEX_FIRST_COLUMN = 10;
constexpr UINTN HEX_LAST_COLUMN = 57;

struct HEX_EDITOR {
  BUFFER_IMAGE Image;
  EDITOR_SCREEN Screen;
  STATUS_BAR Status;
  EDITOR_CLIPBOARD Clipboard;
  EDITOR_POINTER Pointer;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys = nullptr;
  EFI_HII_HANDLE Package = nullptr;
  // Only memory editing needs it; nullptr where the firmware has none.
  EFI_CPU_IO2_PROTOCOL* CpuIo = nullptr;
  BOOLEAN ExitRequested = FALSE;
  // The next refresh draws everything; the text area is to be drawn.
  BOOLEAN FirstRefresh = TRUE;
  BOOLEAN AreaChanged = TRUE;
  BOOLEAN PointerMoved = FALSE;
  // The left button was down at the last report, and the byte it went
  // down on (a drag selects from there).
  BOOLEAN Pressed = FALSE;
  UINTN PressedOffset = 0;
  // The length warning shows once until the length is right again.
  BOOLEAN LengthWarned = FALSE;
  // What the title showed.
  BOOLEAN ShownModified = FALSE;
  UINTN ShownLowVisibleRow = 1;
  EDITOR_POSITION ShownMousePosition = {2, 10};
};

// Draws what changed since the last refresh (hex_view.cpp).
void RefreshHexEditor(HEX_EDITOR& Editor);
// The screen column (1-based) of the cursor's digit.
UINTN CursorScreenColumn(const BUFFER_IMAGE& Image);

// One key (hex_keys.cpp); EFI_OUT_OF_RESOURCES ends the editor.
EFI_STATUS HandleHexKey(HEX_EDITOR& Editor, const EFI_KEY_DATA& Key);
// One pointer report: a press moves the cursor to the byte under it, a
// drag selects from there.
void ApplyHexPointer(HEX_EDITOR& Editor);

// Whether a disk or memory buffer still has the size it was read with (a
// file may have any). Otherwise the warning shows: after a key once, until
// the size is right again; always when Always is set (a save refused).
BOOLEAN CheckRangeLength(HEX_EDITOR& Editor, BOOLEAN Always);
// Writes the buffer back where it came from, without asking (hex_commands.cpp).
EFI_STATUS SaveHexBuffer(HEX_EDITOR& Editor);
// Takes a read source in place of the buffer, with its "%d Lines Read".
void ShowLoaded(HEX_EDITOR& Editor, LOADED_SOURCE& Loaded);

extern const EDITOR_COMMAND<HEX_EDITOR> HEX_FUNCTION_KEYS[10];
extern const EDITOR_COMMAND<HEX_EDITOR> HEX_CONTROL_KEYS[CONTROL_CODE_COUNT];
