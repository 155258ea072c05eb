// Opening a form set for the browser: a private copy of its package list,
// parsed, tied to the driver that registered it (handle, device path,
// configuration access), its stores read and every question given a value.
// Reloading reads a changed package list again and keeps what the user has
// edited.
#pragma once

#include "browser/forms/form_set.h"

// A pool copy of the package list, the caller frees it.
EFI_STATUS ExportPackageList(EFI_HII_HANDLE Handle, UINT8** Bytes, UINTN* Size);

// Opens the form set Guid (the first of the list when null) of the package
// list. A malformed list is logged and refused with EFI_INVALID_PARAMETER;
// EFI_NOT_FOUND when the list or the form set is not there.
EFI_STATUS OpenFormSet(EFI_HII_HANDLE Handle, const EFI_GUID* Guid, FORM_SET** FormSet);

// Reads Old's package list again into a new form set that keeps Old's edit
// and saved values for the stores and questions both have; stores and
// questions that are new start as OpenFormSet starts them. EFI_NOT_FOUND when
// the list is gone. Old is left as it was.
EFI_STATUS ReopenFormSet(FORM_SET* Old, FORM_SET** FormSet);

// The firmware's clock into the edit value of a date or time question that
// keeps it.
void ReadFirmwareClock(STATEMENT* Question);
