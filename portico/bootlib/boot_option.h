// Booting one boot option: what a boot manager does around starting its
// image (BootCurrent, ready-to-boot, driver health, memory records, the
// watchdog, status codes) and the image's own start with the option's data as
// its load options.
#pragma once

#include "portico/bootlib/load_option.h"

struct BOOT_RESULT {
  EFI_STATUS Status = EFI_SUCCESS;
  POOL_PTR<CHAR16> ExitData;  // what the image handed back with its status
  UINTN ExitDataSize = 0;
};

// EFI_INVALID_PARAMETER for a record that is no boot option with a path;
// EFI_UNSUPPORTED for a legacy (BBS) path; else the load's failure or the
// image's own status.
BOOT_RESULT BootLoadOption(const LOAD_OPTION_RECORD& Option);
