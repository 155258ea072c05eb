// Where a reference leads. The five forms of EFI_IFR_REF are told apart by
// their length: a form, a question of a form, a form of another form set, a
// form set of the driver with a device path, and the form whose target is the
// reference's own stored value.
#pragma once

#include "browser/forms/form_set.h"

// The target as the opcode (or, for the last form, its store) names it.
EFI_HII_REF ReferenceTarget(const STATEMENT* Reference);

// The package list that holds the form set Guid; with DevicePath, only one
// whose driver handle has that path. Prefer is taken when it holds it.
// EFI_NOT_FOUND when none does.
EFI_STATUS FindFormSetHandle(const EFI_GUID& Guid, const EFI_DEVICE_PATH_PROTOCOL* DevicePath, EFI_HII_HANDLE Prefer,
                             EFI_HII_HANDLE* Handle);
