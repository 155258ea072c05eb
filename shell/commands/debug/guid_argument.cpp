/*
 * Tries the text as a registry-form GUID first, then asks the shell protocol, when there is one,
 * for the name.
 */
#include "shell/commands/debug/guid_argument.h"

#include "platform/uefi/protocols/shell.h"
#include "shell/lib/guid_text.h"
#include "shell/lib/library_state.h"

BOOLEAN ParseGuidArgument(const CHAR16* Text, EFI_GUID* Guid) {
  if (Text == nullptr) return FALSE;
  if (!EFI_ERROR(TextToGuid(Text, Guid))) return TRUE;
  return gEfiShellProtocol != nullptr && !EFI_ERROR(gEfiShellProtocol->GetGuidFromName(Text, Guid));
}
