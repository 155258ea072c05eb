// Dialog boxes: centred lines in a bordered box over the screen area, each
// line centred in it. An empty line is a blank row; a line starting with a
// blank is shown (without that blank) in the highlight colour.
#pragma once

#include "platform/uefi/protocols/simple_text_input.h"

// Shows the Count lines; with Key, waits for a key and returns it there.
// EFI_DEVICE_ERROR when the console cannot be read: callers treat it as a
// cancel, so no dialog waits for ever on a dead console.
EFI_STATUS ShowDialog(EFI_INPUT_KEY* Key, const CHAR16* const* Lines, UINTN Count);

// Shows (empty, Message, "Press ENTER to continue", empty) until Enter.
void ShowMessage(const CHAR16* Message);
