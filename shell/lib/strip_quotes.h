// Removing the double quotes a user put around a name or pattern.
#pragma once

#include "platform/uefi/base.h"

// *Copy receives a new copy of Text without its quotes (the caller frees it).
// Each '"' is removed and the character that moves into its place is kept
// unexamined, so of two adjacent quotes the second stays: "a""b" gives a"b.
EFI_STATUS StripQuotes(const CHAR16* Text, CHAR16** Copy);
