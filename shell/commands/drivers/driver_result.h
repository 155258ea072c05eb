// What the driver-model commands end with after a firmware call: a security
// violation and a bad parameter keep their meaning, any other failure means
// the firmware found nothing to act on.
#pragma once

#include "platform/uefi/protocols/shell_status.h"

inline SHELL_STATUS ShellStatusOfDriverResult(EFI_STATUS Status) {
  if (!EFI_ERROR(Status)) return SHELL_SUCCESS;
  if (Status == EFI_SECURITY_VIOLATION) return SHELL_SECURITY_VIOLATION;
  if (Status == EFI_INVALID_PARAMETER) return SHELL_INVALID_PARAMETER;
  return SHELL_NOT_FOUND;
}
