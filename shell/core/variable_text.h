// Reading and enumerating the UEFI variables that hold shell text: the
// environment and alias stores.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/base.h"

// Reads variable (Name, Guid) into a new string the caller frees. The string is
// always terminated, whatever the data's size: an odd trailing byte is dropped
// and a missing terminator added. EFI_NOT_FOUND when the variable is absent.
EFI_STATUS ReadVariableText(const CHAR16* Name, const EFI_GUID* Guid, CHAR16** Value, UINT32* Attributes);

// Walks the whole variable store in the firmware's order. Nothing may be
// deleted while a walk is under way (the firmware's cursor would be lost), so
// callers that delete collect the names first.
class VARIABLE_NAME_CURSOR {
 public:
  // EFI_SUCCESS with the next name, EFI_NOT_FOUND after the last one, or the
  // firmware's or the pool's failure.
  EFI_STATUS Next();
  const CHAR16* Name() const { return NameBuffer.Get(); }
  const EFI_GUID* Guid() const { return &VendorGuid; }

 private:
  POOL_PTR<CHAR16> NameBuffer;
  UINTN NameBufferSize = 0;
  EFI_GUID VendorGuid = {};
};
