/*
 * Writes a variable, taking the longer path of save, delete and write only if its attributes
 * change.
 */
#include "shell/core/variable_replace.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"

EFI_STATUS ReplaceVariable(const CHAR16* Name, const EFI_GUID* Guid, UINT32 Attributes, UINTN DataSize,
                           const VOID* Data) {
  UINT32 OldAttributes = 0;
  UINTN OldSize = 0;
  // A size of 0 makes the firmware answer EFI_BUFFER_TOO_SMALL with the data size and attributes,
  // without copying data.
  EFI_STATUS Status = gRT->GetVariable(Name, Guid, &OldAttributes, &OldSize, nullptr);
  if (Status == EFI_NOT_FOUND) return gRT->SetVariable(Name, Guid, Attributes, DataSize, Data);
  if (Status != EFI_BUFFER_TOO_SMALL && EFI_ERROR(Status)) return Status;
  if (OldAttributes == Attributes) return gRT->SetVariable(Name, Guid, Attributes, DataSize, Data);

  // At least one byte is requested, so a null result can only mean a failed allocation.
  POOL_PTR<UINT8> OldData(static_cast<UINT8*>(AllocatePool(OldSize == 0 ? 1 : OldSize)));
  if (!OldData) return EFI_OUT_OF_RESOURCES;
  TRY_STATUS(gRT->GetVariable(Name, Guid, &OldAttributes, &OldSize, OldData.Get()));
  // The old data must be in memory before this delete.
  TRY_STATUS(gRT->SetVariable(Name, Guid, 0, 0, nullptr));
  Status = gRT->SetVariable(Name, Guid, Attributes, DataSize, Data);
  if (EFI_ERROR(Status)) (void)gRT->SetVariable(Name, Guid, OldAttributes, OldSize, OldData.Get());
  return Status;
}
