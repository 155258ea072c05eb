// The HII popup service (UEFI 2.10, 35.9) that the engine offers every image:
// a titled box with a message of the caller's package and a row of buttons.
#pragma once

#include "platform/uefi/protocols/hii_popup.h"

// EFI_INVALID_PARAMETER for a style past "ERROR", a type past Yes/No/Cancel,
// a NULL handle, string id 0 or a string the package lacks;
// EFI_OUT_OF_RESOURCES. Without UserSelection the box is shown and the call
// returns at once.
EFI_STATUS EFIAPI CreatePopup(EFI_HII_POPUP_PROTOCOL* This, EFI_HII_POPUP_STYLE PopupStyle,
                              EFI_HII_POPUP_TYPE PopupType, EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Message,
                              EFI_HII_POPUP_SELECTION* UserSelection);
