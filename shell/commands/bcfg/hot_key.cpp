/*
 * Builds a key option in memory from the text and stores it under a free Key#### name. The text is
 * consumed strictly from left to right: KeyData first, since it decides the buffer size and the
 * number of keys, then a pair of numbers for each key. A free name is looked for only when the
 * whole option is ready, so a bad number ends the command before any variable is touched.
 */
#include "shell/commands/bcfg/hot_key.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/global_variable.h"
#include "portico/bootlib/key_option.h"
#include "portico/bootlib/option_variables.h"
#include "shell/commands/bcfg/bcfg_group.h"

namespace {

// Each number is reported with the text from where it should start.
bool ReadKeyNumber(OPT_TEXT& Text, UINT64 Limit, bool FollowedByBlank, UINT64* Value) {
  if (Text.ReadNumber(FALSE, Limit, FollowedByBlank, Value)) return true;
  ReportBcfg(STR_BCFG_INVALID_ARGUMENT, Text.Rest());
  return false;
}

UINT32 OptionCrc(UINT16 BootNumber) {
  OPTION_NAME Name;
  FormatOptionName(LOAD_OPTION_TYPE::BOOT, BootNumber, Name);
  auto Bytes = ReadGlobalVariable(Name);
  UINT32 Crc = 0;
  // A variable that cannot be read and a failed checksum both give 0, and the hot key is still
  // written.
  if (Bytes.IsError() || EFI_ERROR(gBS->CalculateCrc32(Bytes.Value().Data.Get(), Bytes.Value().Size, &Crc))) return 0;
  return Crc;
}

}  // namespace

SHELL_STATUS WriteHotKey(OPT_TEXT& Text, UINT16 BootNumber) {
  UINT64 KeyData = 0;
  if (!ReadKeyNumber(Text, 0xFFFFFFFF, true, &KeyData)) return SHELL_INVALID_PARAMETER;
  const UINTN Size = KeyOptionSize(static_cast<UINT32>(KeyData));
  POOL_PTR<UINT8> Option(static_cast<UINT8*>(AllocateZeroPool(Size)));
  if (!Option) {
    ReportBcfg(STR_BCFG_NO_MEMORY);
    return SHELL_OUT_OF_RESOURCES;
  }
  UINT8* Key = Option.Get() + sizeof(EFI_KEY_OPTION_HEAD);
  // Each key takes 4 bytes, a 16-bit scan code and a 16-bit character, placed directly after the
  // head.
  for (UINTN Index = 0; Index < KeyOptionInputKeyCount(static_cast<UINT32>(KeyData)); ++Index, Key += 4) {
    UINT64 ScanCode = 0;
    UINT64 Char = 0;
    // The scan code needs a blank after it because its character must follow; the character may be
    // the last thing in the text.
    if (!ReadKeyNumber(Text, 0xFFFF, true, &ScanCode) || !ReadKeyNumber(Text, 0xFFFF, false, &Char)) {
      return SHELL_INVALID_PARAMETER;
    }
    const EFI_INPUT_KEY Input = {static_cast<UINT16>(ScanCode), static_cast<CHAR16>(Char)};
    CopyMem(Key, &Input, sizeof(Input));
  }
  const EFI_KEY_OPTION_HEAD Head = {static_cast<UINT32>(KeyData), OptionCrc(BootNumber), BootNumber};
  CopyMem(Option.Get(), &Head, sizeof(Head));

  auto Free = FindFreeKeyOptionNumber();
  if (Free.IsError()) {
    ReportBcfg(STR_BCFG_NO_FREE_KEY);
    return SHELL_INVALID_PARAMETER;
  }
  OPTION_NAME Name;
  FormatNumberedName(u"Key", Free.Value(), Name);
  if (EFI_ERROR(gRT->SetVariable(Name, &EFI_GLOBAL_VARIABLE, LOAD_OPTION_VARIABLE_ATTRIBUTES, Size, Option.Get()))) {
    ReportBcfg(STR_BCFG_SET_FAILED, Name);
    return SHELL_INVALID_PARAMETER;
  }
  return SHELL_SUCCESS;
}
