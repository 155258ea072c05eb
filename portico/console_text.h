// What Portico itself shows on the console outside the browser's forms: the
// centred message box of a pending reset, a line of text, a wait for a key.
#pragma once

#include "platform/uefi/protocols/simple_text_input.h"

// Waits for the next key and returns it.
EFI_INPUT_KEY WaitForKey();

// Draws the lines in a box centred on the screen, in Attribute, until the
// user presses Enter.
void ShowBoxUntilEnter(UINTN Attribute, const CHAR16* const* Lines, UINTN LineCount);

// Prints Text at the cursor (the shell library has its own PrintText).
void PrintAtCursor(const CHAR16* Text);
