// Reading one variable whole: its size first, then its data into a buffer of
// that size.
#pragma once

#include "platform/runtime/pool.h"

// *Data receives a pool buffer of *Size bytes (nullptr for an empty
// variable). The failure of GetVariable, or EFI_OUT_OF_RESOURCES.
EFI_STATUS ReadVariable(const CHAR16* Name, const EFI_GUID& Guid, UINT32* Attributes, POOL_PTR<UINT8>* Data,
                        UINTN* Size);
