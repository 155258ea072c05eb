/*
 * Forwards the shell protocol's GUID-name calls to the protocol-name functions of shell/lib. Only
 * the lookup by GUID does more, since it turns a pool string into one that the shell, not the
 * caller, frees.
 */
#include "shell/core/guid_names.h"

#include "platform/runtime/str16.h"
#include "shell/core/buffers_to_free.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/protocol_names.h"

EFI_STATUS EFIAPI ShellRegisterGuidName(const EFI_GUID* Guid, const CHAR16* GuidName) {
  return RegisterProtocolName(Guid, GuidName);
}

EFI_STATUS EFIAPI ShellGetGuidName(const EFI_GUID* Guid, const CHAR16** GuidName) {
  if (Guid == nullptr || GuidName == nullptr) return EFI_INVALID_PARAMETER;
  *GuidName = nullptr;
  POOL_PTR<CHAR16> Name(GetProtocolName(Guid, nullptr));
  // An empty name counts as no name, and Name frees it here.
  if (!Name || Name[0] == 0) return EFI_NOT_FOUND;
  *GuidName = RecordBufferToFree(Name.Release());
  return *GuidName == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShellGetGuidFromName(const CHAR16* GuidName, EFI_GUID* Guid) {
  return GetProtocolGuidByName(GuidName, nullptr, Guid);
}

void FreeGuidNames() {
  FreeProtocolNames();
  FreeHandleNumbers();
}
