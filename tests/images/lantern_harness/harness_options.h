// The harness's words from its load options (see harness_main.cpp).
#pragma once

#include "platform/uefi/base.h"

enum class PASSWORD_MODE : UINT8 { NONE, OLD, UNSUPPORTED, HANDLED };
constexpr UINTN NO_POPUP = static_cast<UINTN>(-1);
constexpr UINTN OPTION_TEXT = 64;

struct HARNESS_OPTIONS {
  CHAR16 Scenario[OPTION_TEXT];
  UINTN Rounds;
  UINTN HotKeys;
  bool Modal;
  bool Locked;
  bool Modified;
  bool Close;       // CloseDisplay before the first round
  bool CloseAfter;  // and after the last
  bool Ask;
  bool Load;
  bool HasArea;
  bool PopupQuiet;
  bool LongTitle;
  INTN Focus;
  INTN Gray;
  INTN ReadOnly;
  INTN Lock;
  UINT32 Status;
  UINT8 CheckOpCode;
  CHAR16 ErrorText[OPTION_TEXT];
  UINTN Area[4];
  UINTN RefreshSeconds;
  PASSWORD_MODE Password;
  CHAR16 OldPassword[OPTION_TEXT];
  CHAR8 Language[16];
  EFI_STRING_ID Message;  // 0: the usual one
  bool MessageZero;       // string id 0 instead
  UINTN PopupStyle;
  UINTN PopupType;
};

// False for an unknown word or a bad value.
bool ParseHarnessOptions(const CHAR16* Text, UINTN Length, HARNESS_OPTIONS* Options);
