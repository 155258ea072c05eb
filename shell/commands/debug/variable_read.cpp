#include "shell/commands/debug/variable_read.h"

#include "platform/runtime/firmware.h"

EFI_STATUS ReadVariable(const CHAR16* Name, const EFI_GUID& Guid, UINT32* Attributes, POOL_PTR<UINT8>* Data,
                        UINTN* Size) {
  POOL_PTR<UINT8> Buffer;
  UINTN Capacity = 0;
  for (;;) {
    UINTN Needed = Capacity;
    const EFI_STATUS Status = gRT->GetVariable(Name, &Guid, Attributes, &Needed, Buffer.Get());
    if (Status == EFI_SUCCESS) {
      *Data = static_cast<POOL_PTR<UINT8>&&>(Buffer);
      *Size = Needed;
      return EFI_SUCCESS;
    }
    // A variable that grew between the two calls asks again; a firmware that
    // asks for no more than it had is broken.
    if (Status != EFI_BUFFER_TOO_SMALL) return Status;
    if (Needed <= Capacity) return EFI_DEVICE_ERROR;
    Buffer.Reset(static_cast<UINT8*>(AllocatePool(Needed)));
    if (!Buffer) return EFI_OUT_OF_RESOURCES;
    Capacity = Needed;
  }
}
