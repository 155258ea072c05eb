#include "shell/core/nesting.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "shell/core/core_message.h"
#include "shell/core/core_state.h"

// Applications run on the stack of the application that started them; the
// firmware's own image at the bottom of the chain (a boot-service image, or
// none at all on U-Boot) is where the stack begins.
void CountEnclosingImages() {
  gShellCore.NestingDepth = 0;
  EFI_HANDLE Image = gImageHandle;
  // Bounded: a chain longer than the limit already refuses every level.
  for (UINTN Step = 0; Image != nullptr && Step <= NESTING_LIMIT; ++Step) {
    VOID* Interface = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Image, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Interface))) return;
    const auto* Loaded = static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Interface);
    if (Loaded->ImageCodeType != EfiLoaderCode) return;
    if (Step != 0) gShellCore.NestingDepth += NESTED_IMAGE_COST;
    Image = Loaded->ParentHandle;
  }
}

EFI_STATUS EnterNesting(UINTN Cost, const CHAR16* What) {
  if (gShellCore.NestingDepth + Cost > NESTING_LIMIT) {
    PrintCoreMessage(STR_SHELL_NESTED_TOO_DEEP, NESTING_LIMIT, What);
    return EFI_OUT_OF_RESOURCES;
  }
  gShellCore.NestingDepth += Cost;
  return EFI_SUCCESS;
}

void LeaveNesting(UINTN Cost) { gShellCore.NestingDepth -= Cost; }
