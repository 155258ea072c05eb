/*
 * Polls the bound shell's break event without waiting; having no shell or no event counts as no
 * break.
 */
#include "shell/lib/break_request.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/lib/library_state.h"

BOOLEAN IsBreakRequested() {
  if (gEfiShellProtocol == nullptr || gEfiShellProtocol->ExecutionBreak == nullptr) return FALSE;
  return gBS->CheckEvent(gEfiShellProtocol->ExecutionBreak) == EFI_SUCCESS ? TRUE : FALSE;
}
