// The NUL device: reads give nothing, writes vanish.
#pragma once

#include "shell/core/file_handle.h"

// The one fixed NUL handle; its Close does nothing, so it may be closed freely.
EFI_FILE_PROTOCOL* NulFile();
