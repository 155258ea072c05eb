#include "shell/core/load_options.h"

#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"

namespace {

// The "ShellOpt" variable as a terminated string, or nullptr when unset.
CHAR16* ReadShellOptVariable() {
  UINTN Size = 0;
  UINT32 Attributes = 0;
  if (gRT->GetVariable(u"ShellOpt", &SHELL_VARIABLE_GUID, &Attributes, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) {
    return nullptr;
  }
  const UINTN Characters = Size / sizeof(CHAR16);
  POOL_PTR<CHAR16> Text = AllocateArray<CHAR16>(Characters + 1);
  if (!Text) return nullptr;
  if (EFI_ERROR(gRT->GetVariable(u"ShellOpt", &SHELL_VARIABLE_GUID, &Attributes, &Size, Text.Get()))) {
    return nullptr;
  }
  Text[Characters] = 0;
  return Text.Release();
}

}  // namespace

EFI_STATUS ReadShellCommandLine(const EFI_LOADED_IMAGE_PROTOCOL* Image, CHAR16** CommandLine) {
  *CommandLine = nullptr;
  const auto* Options = static_cast<const CHAR16*>(Image->LoadOptions);
  UINTN OptionChars = Options == nullptr ? 0 : Image->LoadOptionsSize / sizeof(CHAR16);
  // A terminator inside the load options ends their text.
  for (UINTN I = 0; I < OptionChars; ++I) {
    if (Options[I] == 0) {
      OptionChars = I;
      break;
    }
  }
  POOL_PTR<CHAR16> Variable(ReadShellOptVariable());
  const UINTN VariableChars = Variable ? StrLen(Variable.Get()) : 0;
  // Both: the load options, a blank, then the variable's options. Copying
  // one over the other would splice two option words into a third.
  const UINTN Separator = OptionChars != 0 && VariableChars != 0 ? 1 : 0;
  const UINTN Length = OptionChars + Separator + VariableChars;
  POOL_PTR<CHAR16> Text = AllocateArray<CHAR16>(Length + 1);
  if (!Text) return EFI_OUT_OF_RESOURCES;
  if (OptionChars != 0) CopyMem(Text.Get(), Options, OptionChars * sizeof(CHAR16));
  if (Separator != 0) Text[OptionChars] = u' ';
  if (Variable) CopyMem(Text.Get() + OptionChars + Separator, Variable.Get(), VariableChars * sizeof(CHAR16));
  Text[Length] = 0;
  *CommandLine = Text.Release();
  return EFI_SUCCESS;
}
