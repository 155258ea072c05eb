/*
 * Turns the argument vector into flags, a start-up delay and the command line of a file to run.
 * Options are read up to the first argument that is not one; that argument becomes FileName and
 * the rest are joined into FileOptions. Both strings belong to the options structure until
 * FreeStartOptions.
 */
#include "shell/core/start_options.h"

#include "platform/runtime/str16.h"
#include "shell/lib/name_compare.h"

namespace {

struct START_OPTION {
  const CHAR16* Name;
  UINT32 Flag;
};

constexpr START_OPTION START_OPTION_TABLE[] = {
    {u"-startup", START_OPTION_STARTUP},
    {u"-nostartup", START_OPTION_NO_STARTUP},
    {u"-noconsoleout", START_OPTION_NO_CONSOLE_OUT},
    {u"-noconsolein", START_OPTION_NO_CONSOLE_IN},
    {u"-nointerrupt", START_OPTION_NO_INTERRUPT},
    {u"-nomap", START_OPTION_NO_MAP},
    {u"-noversion", START_OPTION_NO_VERSION},
    {u"-nonest", START_OPTION_NO_NEST},
    {u"-delay", START_OPTION_DELAY},
    {u"-exit", START_OPTION_EXIT},
};

// A delay is plain decimal; anything else does not convert, so the argument is
// left for the file name.
bool ParseDelay(const CHAR16* Text, UINTN* Seconds) {
  // The colon is optional: ":5" and "5" both give 5, while an empty text or a lone colon is
  // refused.
  if (Text[0] == u':') ++Text;
  if (Text[0] == 0) return false;
  UINTN Value = 0;
  for (; *Text != 0; ++Text) {
    if (*Text < u'0' || *Text > u'9') return false;
    const UINTN Digit = static_cast<UINTN>(*Text - u'0');
    // Refuses a digit that would overflow. With a 64-bit UINTN, 1844674407370955161 may still take
    // a 5, which gives the largest value, but not a 6.
    if (Value > (static_cast<UINTN>(-1) - Digit) / 10) return false;
    Value = Value * 10 + Digit;
  }
  *Seconds = Value;
  return true;
}

// Arguments with a blank lose their quotes when the command line is split;
// they get them back so that the file's own command line splits the same way.
bool AppendArgument(STRING_BUILDER& Text, const CHAR16* Argument) {
  if (StrChr(Argument, u' ') == nullptr) return Text.TryAppend(Argument);
  return Text.TryAppendChar(u'"') && Text.TryAppend(Argument) && Text.TryAppendChar(u'"');
}

}  // namespace

EFI_STATUS ParseStartOptions(UINTN Argc, CHAR16* const* Argv, SHELL_START_OPTIONS* Options,
                             const CHAR16** BadArgument) {
  *Options = {0, DEFAULT_STARTUP_DELAY, nullptr, nullptr};
  *BadArgument = nullptr;
  UINTN Index = 0;
  for (; Index < Argc; ++Index) {
    const CHAR16* Argument = Argv[Index];
    const START_OPTION* Match = nullptr;
    for (const START_OPTION& Option : START_OPTION_TABLE) {
      if (NamesEqual(Argument, Option.Name)) {
        Match = &Option;
        break;
      }
    }
    if (Match != nullptr) {
      Options->Flags |= Match->Flag;
      // Without a usable number the flag is still set, the delay keeps its default, and the next
      // argument is read in its own right. "-delay 10" stores 10 and skips both arguments.
      if (Match->Flag == START_OPTION_DELAY && Index + 1 < Argc &&
          ParseDelay(Argv[Index + 1], &Options->StartupDelay)) {
        ++Index;
      }
      continue;
    }
    if (Argument[0] == u'-') {
      *BadArgument = Argument;
      return EFI_INVALID_PARAMETER;
    }
    // Argument 0 may be something other than an option without ending the loop. For "shell.efi
    // -nomap a.nsh b" the loop stops at index 2, so FileName is "a.nsh" and FileOptions is "b".
    if (Index != 0) break;
  }
  // Applied after the loop so that the order of options does not matter: "-nointerrupt -delay 9"
  // still gives 0.
  if (HasStartOption(*Options, START_OPTION_NO_INTERRUPT)) Options->StartupDelay = 0;
  if (Index >= Argc) return EFI_SUCCESS;

  STRING_BUILDER FileName;
  STRING_BUILDER FileOptions;
  bool Built = AppendArgument(FileName, Argv[Index]);
  for (UINTN Next = Index + 1; Built && Next < Argc; ++Next) {
    // The blank goes between arguments only, never before the first.
    if (Next != Index + 1) Built = FileOptions.TryAppendChar(u' ');
    Built = Built && AppendArgument(FileOptions, Argv[Next]);
  }
  if (!Built) return EFI_OUT_OF_RESOURCES;
  Options->Flags |= START_OPTION_NO_STARTUP;
  Options->FileName = FileName.Release();
  Options->FileOptions = FileOptions.Release();
  return EFI_SUCCESS;
}

void FreeStartOptions(SHELL_START_OPTIONS* Options) {
  FreePool(Options->FileName);
  FreePool(Options->FileOptions);
  // Cleared so that the structure keeps no pointer to freed memory.
  Options->FileName = nullptr;
  Options->FileOptions = nullptr;
}
