// Handle numbers as map shows and takes them: a handle's 1-based position in
// the firmware's list of every handle.
#pragma once

#include "platform/uefi/base.h"

// 0 when the handle is not in the list.
UINTN MapHandleToIndex(EFI_HANDLE Handle);
// nullptr for 0 or a number beyond the list.
EFI_HANDLE MapIndexToHandle(UINTN Index);
