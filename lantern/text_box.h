// The box strings and passwords are typed into: a prompt line and an input
// line in a box centred over the menu.
#pragma once

#include "lantern/session.h"

struct TEXT_BOX_REQUEST {
  const CHAR16* Prompt;
  const CHAR16* Initial;  // the text the input line starts with (NULL: empty)
  UINTN MinLength;
  UINTN MaxLength;
  bool Secret;  // echo '*' for each character
};

// EFI_SUCCESS with *Text a pool string the caller frees (wiping it first for a
// secret); EFI_DEVICE_ERROR for Escape, or for Enter on a text shorter than
// the minimum (after telling the user so); EFI_OUT_OF_RESOURCES.
EFI_STATUS ReadTextBox(const LAYOUT& Layout, const TEXT_BOX_REQUEST& Request, CHAR16** Text);
