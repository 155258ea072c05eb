// The fuzz target of the command line's lexical rules, its expansion and the
// `if` expression evaluator. Every input is a line of UCS-2 units (little
// endian, up to the first NUL), run through the steps a line takes before a
// command sees it, in a firmware with a few variables and aliases. Faults are
// left to the sanitizers; broken promises abort:
//  - a line that splits has no open quote, and one with an open quote does
//    not split;
//  - the argument extractor never writes past its buffer (an exact-size
//    heap buffer) and always moves on or stops;
//  - a failed expansion leaves no line, a successful one fits its buffer;
//  - pool memory made by one input is freed by the end of it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "hostfw/core/firmware.h"
#include "hostfw/devices/devices.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/flow/condition_expression.h"
#include "shell/commands/flow/level1_library.h"
#include "shell/core/alias_store.h"
#include "shell/core/command_line_expand.h"
#include "shell/core/command_line_split.h"
#include "shell/core/environment.h"
#include "shell/lib/command_library.h"
#include "shell/lib/library_state.h"

namespace {

constexpr size_t MAX_UNITS = 2000;
// Small enough that ordinary arguments overflow it.
constexpr UINTN ARGUMENT_UNITS = 12;

[[noreturn]] void Broken(const char* What) {
  std::fprintf(stderr, "fuzz: %s\n", What);
  std::abort();
}

void Require(bool Kept, const char* What) {
  if (!Kept) Broken(What);
}

void CheckSplit(const CHAR16* Line) {
  for (const BOOLEAN StripQuotes : {TRUE, FALSE}) {
    CHAR16** Argv = nullptr;
    UINTN Argc = 0;
    const EFI_STATUS Status = SplitCommandLine(Line, StripQuotes, &Argv, &Argc);
    Require((Status == EFI_INVALID_PARAMETER) == (HasUnterminatedQuote(Line) == TRUE), "split and open-quote test disagree");
    if (!EFI_ERROR(Status)) {
      for (UINTN Index = 0; Index < Argc; ++Index) Require(Argv[Index] != nullptr, "a missing argument");
    }
    FreeArguments(Argv, Argc);
  }
}

void CheckArguments(const CHAR16* Line) {
  std::unique_ptr<CHAR16[]> Buffer(new CHAR16[ARGUMENT_UNITS]);
  const CHAR16* Cursor = Line;
  for (UINTN Step = 0; Step <= StrLen(Line); ++Step) {
    const CHAR16* Before = Cursor;
    const EFI_STATUS Status = GetNextArgument(&Cursor, Buffer.get(), ARGUMENT_UNITS * sizeof(CHAR16), TRUE);
    if (EFI_ERROR(Status)) return;
    Require(Cursor > Before, "an argument taken without moving on");
  }
  Broken("more arguments than characters");
}

void CheckExpansion(const CHAR16* Line) {
  CHAR16* Expanded = StrDup(Line);
  Require(Expanded != nullptr, "no memory for the line");
  const EFI_STATUS Status = ExpandCommandLine(&Expanded);
  if (EFI_ERROR(Status)) {
    Require(Expanded == nullptr, "a failed expansion left its line");
    return;
  }
  Require(Expanded != nullptr && StrSize(Expanded) <= COMMAND_LINE_WORK_BUFFER_SIZE, "an expansion past its buffer");
  FreePool(Expanded);
}

void CheckCondition(const CHAR16* Line, CHAR16 Flags) {
  CHAR16** Argv = nullptr;
  UINTN Argc = 0;
  if (EFI_ERROR(SplitCommandLine(Line, TRUE, &Argv, &Argc))) return;
  bool Result = false;
  (void)EvaluateExpression(Argv, Argc, CONDITION_FLAGS{(Flags & 1) != 0, (Flags & 2) != 0}, &Result);
  FreeArguments(Argv, Argc);
}

hostfw::FIRMWARE& BringUp() {
  std::string Error;
  static std::unique_ptr<hostfw::FIRMWARE> Firmware = hostfw::FIRMWARE::Create(hostfw::FIRMWARE_CONFIG{}, Error);
  Require(Firmware != nullptr, "no firmware");
  Require(hostfw::InstallUnicodeCollation() == EFI_SUCCESS && hostfw::InstallHii() == EFI_SUCCESS &&
              hostfw::InstallConsole(hostfw::CONSOLE_CONFIG{}) == EFI_SUCCESS,
          "no firmware services");
  BindFirmware(nullptr, Firmware->SystemTable());
  InitializeShellLibrary();
  Require(InitializeEnvironment() == EFI_SUCCESS, "no environment");
  Require(ConstructCommandLibrary(LEVEL1_COMMAND_LIBRARY) == EFI_SUCCESS, "no flow commands");
  // Values that name other variables, quotes and escapes, and an alias of an
  // alias give the expansion something to chew on.
  Require(SetEnvInternal(u"path", u"fs0:\\efi;%cwd%", TRUE) == EFI_SUCCESS &&
              SetEnvInternal(u"a", u"%b%%b%", TRUE) == EFI_SUCCESS &&
              SetEnvInternal(u"b", u"\"x ^\" y\"", TRUE) == EFI_SUCCESS &&
              SetAliasInternal(u"if %a% == b then", u"ii", TRUE) == EFI_SUCCESS &&
              SetAliasInternal(u"ii", u"i2", TRUE) == EFI_SUCCESS,
          "no variables");
  // What the steps build once and keep (the command index, located
  // protocols) is built here, before any input's memory is counted.
  CheckExpansion(u"ii %a% -?");
  CheckCondition(u"a == b", 0);
  return *Firmware;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static hostfw::FIRMWARE& Firmware = BringUp();
  std::u16string Line;
  for (size_t At = 0; At + 1 < Size && Line.size() < MAX_UNITS; At += 2) {
    const char16_t Unit = static_cast<char16_t>(Data[At] | (Data[At + 1] << 8));
    if (Unit == 0) break;
    Line += Unit;
  }
  const uint64_t Serial = Firmware.Memory().Serial();
  CheckSplit(Line.c_str());
  CheckArguments(Line.c_str());
  CheckExpansion(Line.c_str());
  CheckCondition(Line.c_str(), Size != 0 ? Data[0] : 0);
  Require(Firmware.Memory().LiveSince(Serial).empty(), "pool memory leaked");
  return 0;
}
