// HII Popup protocol (UEFI 2.10, 35.9), revision 1.
#pragma once

#include "platform/uefi/base.h"

enum EFI_HII_POPUP_STYLE : UINT32 { EfiHiiPopupStyleInfo, EfiHiiPopupStyleWarning, EfiHiiPopupStyleError };

enum EFI_HII_POPUP_TYPE : UINT32 {
  EfiHiiPopupTypeOk,
  EfiHiiPopupTypeOkCancel,
  EfiHiiPopupTypeYesNo,
  EfiHiiPopupTypeYesNoCancel
};

enum EFI_HII_POPUP_SELECTION : UINT32 {
  EfiHiiPopupSelectionOk,
  EfiHiiPopupSelectionCancel,
  EfiHiiPopupSelectionYes,
  EfiHiiPopupSelectionNo
};

struct EFI_HII_POPUP_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x4311edc0, 0x6054, 0x46d4, {0x9e, 0x40, 0x89, 0x3e, 0xa9, 0x52, 0xfc, 0xcc}};
  UINT64 Revision;
  // Message is a string of HiiHandle's package list; the call returns when the
  // user chose one of the PopupType's answers.
  EFI_STATUS(EFIAPI* CreatePopup)(EFI_HII_POPUP_PROTOCOL* This, EFI_HII_POPUP_STYLE PopupStyle,
                                  EFI_HII_POPUP_TYPE PopupType, EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Message,
                                  EFI_HII_POPUP_SELECTION* UserSelection);
};
static_assert(sizeof(EFI_HII_POPUP_PROTOCOL) == 16);
static_assert(__builtin_offsetof(EFI_HII_POPUP_PROTOCOL, CreatePopup) == 8);

constexpr UINT64 EFI_HII_POPUP_PROTOCOL_REVISION = 1;
