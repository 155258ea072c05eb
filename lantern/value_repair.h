// When a one-of or ordered list holds a value none of its options has, the
// user is told, and the browser is handed a value that matches: the first
// option, or an array of option values.
#pragma once

#include "lantern/session.h"

// Shows the mismatch dialog for entry Index, puts the repaired value in the
// result and sets the re-entry flag; returns EFI_NOT_FOUND (the session ends
// with it), or EFI_OUT_OF_RESOURCES.
EFI_STATUS RepairValue(SESSION* Session, UINTN Index);

// Hands Bytes (pool memory of Size bytes) to the result as its new buffer;
// the engine frees it (wiped first when Secret) at the next call.
void HandOverResultBuffer(DISPLAY_RESULT* Result, UINT8 Type, UINT8* Bytes, UINTN Size, bool Secret);
