// Names of drivers and driver images for people: what a driver's Component
// Name protocol calls it, and the file its image was loaded from.
#pragma once

#include "platform/uefi/base.h"

// What Component Name 2 (else Component Name) on Driver answers, in the
// first of Language, PlatformLang and the driver's first language that the
// driver supports. *Name is a new string the caller frees. EFI_NOT_FOUND when
// the handle has neither protocol; the driver's own failure otherwise.
EFI_STATUS LookupDriverName(EFI_HANDLE Driver, const CHAR8* Language, CHAR16** Name);

// The display text of the file path of the image on Handle. *Name is a new
// string the caller frees. EFI_INVALID_PARAMETER for no handle; the failure
// to reach its Loaded Image protocol otherwise.
EFI_STATUS LookupImageName(EFI_HANDLE Handle, CHAR16** Name);
