// String numbers of the acpiview package: the command's own messages and its
// help page. The table output itself is plain text and not in the package.
#pragma once

#include "platform/uefi/base.h"

// The package, added by the library constructor; nullptr until then.
extern EFI_HII_HANDLE gAcpiViewHiiHandle;

enum ACPIVIEW_STRING : EFI_STRING_ID {
  STR_AV_UNKNOWN_FLAG = 2,
  STR_AV_BAD_PARAMETERS = 3,
  STR_AV_TOO_MANY = 4,
  STR_AV_MISSING_VALUE = 5,
  STR_AV_MISSING_OPTION = 6,
  STR_AV_HELP = 7,
  STR_AV_CANNOT_WRITE = 8,
};
