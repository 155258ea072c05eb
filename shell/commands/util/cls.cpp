#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/util/level3_arguments.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC CLS_OPTIONS[] = {{u"-sfo", ARG_FLAG}, {nullptr, ARG_FLAG}};

// A background colour is one digit 0-7 (the console has no bright backgrounds).
BOOLEAN ParseBackground(const CHAR16* Text, UINTN* Colour) {
  if (StrLen(Text) != 1 || Text[0] < u'0' || Text[0] > u'7') return FALSE;
  *Colour = static_cast<UINTN>(Text[0] - u'0');
  return TRUE;
}

// A foreground colour is 0-15 in at most two decimal digits.
BOOLEAN ParseForeground(const CHAR16* Text, UINTN* Colour) {
  const UINTN Length = StrLen(Text);
  if (Length == 0 || Length > 2) return FALSE;
  UINTN Value = 0;
  for (UINTN I = 0; I < Length; ++I) {
    if (Text[I] < u'0' || Text[I] > u'9') return FALSE;
    Value = Value * 10 + static_cast<UINTN>(Text[I] - u'0');
  }
  if (Value > 15) return FALSE;
  *Colour = Value;
  return TRUE;
}

}  // namespace

SHELL_STATUS CommandCls(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel3Command(u"cls", CLS_OPTIONS, &Package, &Result)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  const UINTN Count = GetPositionalCount(Package);
  if (GetFlag(Package, u"-sfo")) {
    if (Count > 1) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_MANY, u"cls");
      return SHELL_INVALID_PARAMETER;
    }
    const UINTN Attribute = static_cast<UINTN>(Out->Mode->Attribute);
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_SFO_HEADER, u"cls");
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_CONSOLE_ATTRIBUTE_SFO, Attribute, Attribute & 0x0F,
                         (Attribute >> 4) & 0x07);
    return SHELL_SUCCESS;
  }
  if (Count > 3) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_MANY, u"cls");
    return SHELL_INVALID_PARAMETER;
  }
  if (Count >= 2) {
    const CHAR16* BackgroundText = GetPositional(Package, 1);
    UINTN Background = 0;
    if (!ParseBackground(BackgroundText, &Background)) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_INVALID_ARGUMENT, u"cls", BackgroundText);
      return SHELL_INVALID_PARAMETER;
    }
    UINTN Foreground = static_cast<UINTN>(Out->Mode->Attribute) & 0x0F;
    if (Count == 3) {
      const CHAR16* ForegroundText = GetPositional(Package, 2);
      if (!ParseForeground(ForegroundText, &Foreground)) {
        (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_INVALID_ARGUMENT, u"cls", ForegroundText);
        return SHELL_INVALID_PARAMETER;
      }
    }
    (void)Out->SetAttribute(Out, Foreground | (Background << 4));
  }
  (void)Out->ClearScreen(Out);
  return SHELL_SUCCESS;
}
