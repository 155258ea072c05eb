// The names of the variables in the store, collected into a list before any
// variable is acted on: deleting during the walk then cannot disturb the
// enumeration, and a store of any size costs no stack.
#pragma once

#include "platform/runtime/list.h"

struct VARIABLE_NAME {
  LIST_ENTRY Link;
  EFI_GUID Guid;
  const CHAR16* Name;  // in the same pool block, right after the entry
};

// Appends one entry per variable to Names (an empty list head), in the order
// GetNextVariableName gives them. EFI_SUCCESS when the enumeration reached its
// end; otherwise the names collected so far stay in the list and the result
// says why it stopped: EFI_ABORTED for a break request, EFI_OUT_OF_RESOURCES,
// or the failure of GetNextVariableName (EFI_DEVICE_ERROR also for a firmware
// that asks for a buffer no larger than the one it had).
EFI_STATUS CollectVariableNames(LIST_ENTRY* Names);
void FreeVariableNames(LIST_ENTRY* Names);
