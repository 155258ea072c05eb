#include "shell/core/variable_text.h"

#include "platform/runtime/firmware.h"

namespace {

// A few retries cover a variable that another agent resizes between the size
// query and the read.
constexpr UINTN READ_ATTEMPTS = 4;
constexpr UINTN FIRST_NAME_BUFFER_SIZE = 128;

}  // namespace

EFI_STATUS ReadVariableText(const CHAR16* Name, const EFI_GUID* Guid, CHAR16** Value, UINT32* Attributes) {
  *Value = nullptr;
  UINTN Size = 0;
  for (UINTN Attempt = 0; Attempt < READ_ATTEMPTS; ++Attempt) {
    UINT32 Found = 0;
    UINTN Query = 0;
    EFI_STATUS Status = gRT->GetVariable(Name, Guid, &Found, &Query, nullptr);
    if (Status != EFI_BUFFER_TOO_SMALL && Status != EFI_SUCCESS) return Status;
    Size = Query;
    // Two spare characters: one for an odd trailing byte, one for the terminator.
    POOL_PTR<CHAR16> Buffer(static_cast<CHAR16*>(AllocateZeroPool(Size + 2 * sizeof(CHAR16))));
    if (!Buffer) return EFI_OUT_OF_RESOURCES;
    Status = gRT->GetVariable(Name, Guid, &Found, &Size, Buffer.Get());
    if (Status == EFI_BUFFER_TOO_SMALL) continue;
    if (EFI_ERROR(Status)) return Status;
    Buffer[Size / sizeof(CHAR16)] = 0;
    if (Attributes != nullptr) *Attributes = Found;
    *Value = Buffer.Release();
    return EFI_SUCCESS;
  }
  return EFI_BUFFER_TOO_SMALL;
}

EFI_STATUS VARIABLE_NAME_CURSOR::Next() {
  if (!NameBuffer) {
    NameBuffer.Reset(static_cast<CHAR16*>(AllocateZeroPool(FIRST_NAME_BUFFER_SIZE)));
    if (!NameBuffer) return EFI_OUT_OF_RESOURCES;
    NameBufferSize = FIRST_NAME_BUFFER_SIZE;
  }
  for (;;) {
    UINTN Size = NameBufferSize;
    const EFI_STATUS Status = gRT->GetNextVariableName(&Size, NameBuffer.Get(), &VendorGuid);
    if (Status != EFI_BUFFER_TOO_SMALL) return Status;
    // The firmware needs the previous name again, so the text moves to the new buffer.
    const UINTN NewSize = Size > 2 * NameBufferSize ? Size : 2 * NameBufferSize;
    auto* Grown = static_cast<CHAR16*>(ReallocatePool(NameBuffer.Get(), NameBufferSize, NewSize));
    if (Grown == nullptr) return EFI_OUT_OF_RESOURCES;
    (void)NameBuffer.Release();
    NameBuffer.Reset(Grown);
    NameBufferSize = NewSize;
  }
}
