// The NUL device: reads give nothing, writes vanish.
#pragma once

#include "shell/core/file_handle.h"

// The one fixed NUL handle; its Close does nothing, so it may be closed freely.
EFI_FILE_PROTOCOL* NulFile();

// Whether a file name names the NUL device: "NUL" or "NULL", in any case.
bool IsNulName(const CHAR16* Name);
