/*
 * Finds, records and sets the graphics resolution and text size of the console-out handle.
 * RememberBootConsoleMode has to run before the first switch, because BootConsoleMode returns what
 * was captured then. A switch sets the graphics mode first, reconnects the text outputs and then
 * picks the text mode, since the text modes on offer depend on the resolution. Mode numbers are
 * searched for by size at each switch and are not stored.
 */
#include "portico/console_mode.h"

#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

// All zeros until RememberBootConsoleMode has run.
constinit CONSOLE_MODE gBootMode = {};

EFI_GRAPHICS_OUTPUT_PROTOCOL* ConsoleGraphics() {
  // The protocol is looked up on the console-out handle itself, so a graphics output on some other
  // handle is not taken for the console's.
  STATUS_OR<EFI_GRAPHICS_OUTPUT_PROTOCOL*> Found = HandleProtocolOf<EFI_GRAPHICS_OUTPUT_PROTOCOL>(gST->ConsoleOutHandle);
  return Found.IsError() ? nullptr : Found.Value();
}

EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConsoleText() {
  STATUS_OR<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*> Found =
      HandleProtocolOf<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL>(gST->ConsoleOutHandle);
  return Found.IsError() ? nullptr : Found.Value();
}

// The graphics mode with the resolution, or -1.
INT64 FindGraphicsMode(EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics, UINT32 Horizontal, UINT32 Vertical) {
  for (UINT32 Mode = 0; Mode < Graphics->Mode->MaxMode; ++Mode) {
    UINTN Size = 0;
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info = nullptr;
    // A mode that cannot be queried is skipped and the search goes on with the next.
    if (EFI_ERROR(Graphics->QueryMode(Graphics, Mode, &Size, &Info)) || Info == nullptr) continue;
    const bool Matches = Info->HorizontalResolution == Horizontal && Info->VerticalResolution == Vertical;
    // QueryMode allocates Info for the caller, so the comparison is made first and the buffer
    // freed before either way out.
    FreePool(Info);
    // INT64 holds every UINT32 mode number and still leaves -1 free to mean none.
    if (Matches) return Mode;
  }
  return -1;
}

// The text mode with the size, or -1.
INT64 FindTextMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Text, UINTN Columns, UINTN Rows) {
  for (INT32 Mode = 0; Mode < Text->Mode->MaxMode; ++Mode) {
    UINTN ModeColumns = 0;
    UINTN ModeRows = 0;
    if (!EFI_ERROR(Text->QueryMode(Text, static_cast<UINTN>(Mode), &ModeColumns, &ModeRows)) &&
        ModeColumns == Columns && ModeRows == Rows) {
      return Mode;
    }
  }
  return -1;
}

EFI_STATUS ChooseTextMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Text, UINTN Columns, UINTN Rows) {
  if (Text == nullptr) return EFI_UNSUPPORTED;
  const INT64 Mode = FindTextMode(Text, Columns, Rows);
  if (Mode < 0) return EFI_UNSUPPORTED;
  // Setting a text mode clears the screen, so the mode already in use is left alone.
  if (Mode == Text->Mode->Mode) return EFI_SUCCESS;
  return Text->SetMode(Text, static_cast<UINTN>(Mode));
}

// A console driver sizes its text grid from the screen when it starts, so
// every text output is started again on the new resolution.
void ReconnectTextOutputs() {
  STATUS_OR<HANDLE_BUFFER> Outputs = LocateHandlesWith<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL>();
  if (Outputs.IsError()) return;
  // The outputs are all disconnected before the first is connected again. The handle list from
  // before is used for both loops, as a disconnected handle may no longer carry the protocol and
  // would be missed by a new search.
  for (EFI_HANDLE Handle : Outputs.Value()) {
    (void)gBS->DisconnectController(Handle, nullptr, nullptr);
  }
  for (EFI_HANDLE Handle : Outputs.Value()) {
    (void)gBS->ConnectController(Handle, nullptr, nullptr, TRUE);
  }
}

}  // namespace

CONSOLE_MODE CaptureConsoleMode() {
  // Whatever the console lacks stays 0 in the result.
  CONSOLE_MODE Mode = {};
  if (EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics = ConsoleGraphics(); Graphics != nullptr && Graphics->Mode->Info) {
    Mode.HorizontalResolution = Graphics->Mode->Info->HorizontalResolution;
    Mode.VerticalResolution = Graphics->Mode->Info->VerticalResolution;
  }
  if (EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Text = ConsoleText(); Text != nullptr) {
    (void)Text->QueryMode(Text, static_cast<UINTN>(Text->Mode->Mode), &Mode.Columns, &Mode.Rows);
  }
  return Mode;
}

void RememberBootConsoleMode() { gBootMode = CaptureConsoleMode(); }

const CONSOLE_MODE& BootConsoleMode() { return gBootMode; }

EFI_STATUS SwitchConsoleMode(const CONSOLE_MODE& Wanted) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics = ConsoleGraphics();
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Text = ConsoleText();
  if (Graphics == nullptr && Text == nullptr) return EFI_UNSUPPORTED;
  // A value of -1 covers both a console without graphics and a missing resolution. The test below
  // checks it first, so Graphics is not dereferenced when it is null.
  const INT64 GraphicsMode =
      Graphics == nullptr ? -1 : FindGraphicsMode(Graphics, Wanted.HorizontalResolution, Wanted.VerticalResolution);
  // Without the wanted resolution the screen stays as it is and only the
  // text grid can change.
  if (GraphicsMode < 0 || GraphicsMode == Graphics->Mode->Mode) {
    return ChooseTextMode(Text, Wanted.Columns, Wanted.Rows);
  }
  // A failure here returns before any text output has been disconnected.
  TRY_STATUS(Graphics->SetMode(Graphics, static_cast<UINT32>(GraphicsMode)));
  ReconnectTextOutputs();
  // The text protocol is looked up again because reconnecting may have installed a new interface;
  // the pointer in Text may be stale by now.
  return ChooseTextMode(ConsoleText(), Wanted.Columns, Wanted.Rows);
}
