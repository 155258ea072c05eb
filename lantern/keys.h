// Reading keys from the console, waiting when none is ready.
#pragma once

#include "platform/uefi/protocols/simple_text_input.h"

// Waits for the next key and returns it; EFI_DEVICE_ERROR when the console
// cannot be read.
EFI_STATUS ReadKey(EFI_INPUT_KEY* Key);

// Waits for a key or for Other to be signalled; *Signalled tells which.
EFI_STATUS ReadKeyOrEvent(EFI_EVENT Other, EFI_INPUT_KEY* Key, bool* Signalled);

// A letter key compared without case.
bool IsLetter(const EFI_INPUT_KEY& Key, CHAR16 Letter);
// The key is the first character of Text, without case (the answers of dialogs).
bool MatchesFirstCharacter(const EFI_INPUT_KEY& Key, const CHAR16* Text);
