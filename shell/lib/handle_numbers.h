// Handle numbers: the small hexadecimal numbers by which commands show and
// take handles. A number names one handle for the life of the shell and is
// never given to another, so a number a user read a moment ago cannot
// silently mean a different handle.
#pragma once

#include "platform/uefi/base.h"

// The number of Handle, 0 for none. A handle met for the first time gets the
// next free number; a listed handle that no longer exists loses its entry.
// The first call of either function numbers every handle of the firmware in
// the order the firmware lists them, from 1.
UINTN HandleToIndex(EFI_HANDLE Handle);
// The handle of Number, nullptr when the number was never given or its handle
// no longer exists (the entry is then dropped).
EFI_HANDLE IndexToHandle(UINTN Number);
// The lowest number not yet given (1 before any handle was numbered); every
// handle ever numbered lies below it.
UINTN NextFreeHandleNumber();
// Forgets the table (shell exit); the next use numbers the handles anew.
void FreeHandleNumbers();
