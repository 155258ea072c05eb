/*
 * Sorts failures with a plain switch; EFI_SUCCESS would also become SHELL_NOT_READY, so callers
 * test for an error first.
 */
#include "shell/commands/debug/variable_status.h"

SHELL_STATUS VariableFailureStatus(EFI_STATUS Status) {
  switch (Status) {
    case EFI_DEVICE_ERROR: return SHELL_DEVICE_ERROR;
    case EFI_SECURITY_VIOLATION: return SHELL_SECURITY_VIOLATION;
    case EFI_OUT_OF_RESOURCES: return SHELL_OUT_OF_RESOURCES;
    default: return SHELL_NOT_READY;
  }
}
