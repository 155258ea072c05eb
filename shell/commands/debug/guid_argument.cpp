#include "shell/commands/debug/guid_argument.h"

#include "devpath/text_scanner.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/lib/library_state.h"

BOOLEAN ParseGuidArgument(const CHAR16* Text, EFI_GUID* Guid) {
  if (Text == nullptr) return FALSE;
  if (ParseGuid(CHAR16_VIEW(Text), Guid)) return TRUE;
  return gEfiShellProtocol != nullptr && !EFI_ERROR(gEfiShellProtocol->GetGuidFromName(Text, Guid));
}
