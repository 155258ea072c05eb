/*
 * Reads the "-l" option into a pool string of 8-bit characters that the caller's POOL_PTR owns.
 */
#include "shell/commands/drivers/language_option.h"

#include "platform/runtime/str16.h"
#include "shell/commands/drivers/driver1_group.h"

namespace {

CHAR8* Narrow(const CHAR16* Text) {
  const UINTN Length = StrLen(Text);
  // The extra zeroed byte is the terminator; the loop below writes only Length characters.
  auto* Out = static_cast<CHAR8*>(AllocateZeroPool(Length + 1));
  if (Out == nullptr) return nullptr;
  // Language tags are ASCII; anything else cannot match a driver's list.
  for (UINTN I = 0; I < Length; ++I) Out[I] = Text[I] < 0x80 ? static_cast<CHAR8>(Text[I]) : '?';
  return Out;
}

CHAR8* CopyAscii(const CHAR8* Text) {
  const UINTN Length = AsciiStrLen(Text);
  auto* Out = static_cast<CHAR8*>(AllocateZeroPool(Length + 1));
  if (Out != nullptr) CopyMem(Out, Text, Length);
  return Out;
}

}  // namespace

bool ReadLanguageOption(const ARG_PACKAGE_PTR& Args, const CHAR16* Command, const CHAR8* Default,
                        POOL_PTR<CHAR8>* Language) {
  if (Args.Flag(u"-l")) {
    const CHAR16* Value = Args.Value(u"-l");
    if (Value == nullptr) {
      PrintDriver1(STR_DRV_MISSING_VALUE, Command, u"-l");
      return false;
    }
    Language->Reset(Narrow(Value));
    return true;
  }
  // Default is copied, not borrowed, since POOL_PTR will free whatever it holds.
  Language->Reset(Default == nullptr ? nullptr : CopyAscii(Default));
  return true;
}
