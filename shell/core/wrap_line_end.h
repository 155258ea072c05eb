// Line ends after a wrap. A console that reaches its last column moves to the
// next row at once; a line end printed right after that would leave the row
// empty, so a line exactly as wide as the screen would be followed by a blank
// one. The logger leaves such line ends out.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/base.h"

// Walks String from Column on a screen of Columns columns. *AtWrap says the
// text before it ended with a wrap, and receives whether this text does. When
// a line end ("\r\n" or "\n") directly follows a wrap, *Kept receives a copy
// without it; otherwise *Kept stays empty and String is printed as it is.
// EFI_OUT_OF_RESOURCES when the copy cannot be made.
EFI_STATUS DropLineEndsAfterWraps(const CHAR16* String, UINTN Column, UINTN Columns, BOOLEAN* AtWrap,
                                  POOL_PTR<CHAR16>* Kept);
