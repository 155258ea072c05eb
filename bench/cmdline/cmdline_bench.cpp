// RunCommandLine on a typical line: an alias in front, two variables to
// substitute, a registered command that records its result in "lasterror".
//
//   cmdline_bench                 Google Benchmark figures, then the whole-run
//                                 instruction counts when valgrind is present
//   cmdline_bench --lines=N       runs N lines and exits (what callgrind measures)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "hostfw/core/firmware.h"
#include "hostfw/devices/devices.h"
#include "platform/runtime/firmware.h"
#include "shell/core/alias_store.h"
#include "shell/core/environment.h"
#include "shell/core/execute.h"
#include "shell/lib/command_registry.h"

namespace {

constexpr const CHAR16* TYPICAL_LINE = u"ll %folder%\\%name%.txt -b  # list one file";

SHELL_STATUS Nothing(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return SHELL_SUCCESS; }
const CHAR16* ManFile() { return u"ShellCommands"; }

// The firmware and the shell state a prompt line meets: a dozen variables, a
// few registered commands and the alias the line starts with.
class SHELL_SETUP {
 public:
  SHELL_SETUP() {
    std::string Error;
    Firmware = hostfw::FIRMWARE::Create(hostfw::FIRMWARE_CONFIG{}, Error);
    if (!Firmware || EFI_ERROR(hostfw::InstallUnicodeCollation())) {
      std::fprintf(stderr, "firmware: %s\n", Error.c_str());
      std::exit(1);
    }
    BindFirmware(nullptr, Firmware->SystemTable());
    InitializeCommandRegistry();
    for (const CHAR16* Name : {u"ls", u"cp", u"echo", u"set", u"bench"}) {
      RegisterCommand(Name, Nothing, ManFile, 0, u"", TRUE, nullptr, 1);
    }
    (void)InitializeEnvironment();
    const CHAR16* const VARIABLES[][2] = {
        {u"path", u".\\;fs0:\\efi\\tools\\;fs0:\\efi\\boot\\;fs0:\\"},
        {u"profiles", u";Driver1;acpiview;Debug1;network1;"},
        {u"uefishellsupport", u"3"},
        {u"uefishellversion", u"2.2"},
        {u"uefiversion", u"2.10"},
        {u"nonesting", u"False"},
        {u"homefilesystem", u"FS0:"},
        {u"lasterror", u"0x0"},
        {u"cwd", u"FS0:\\"},
        {u"folder", u"fs0:\\efi\\tools"},
        {u"name", u"readme"},
        {u"extra", u"unused"},
    };
    for (const auto& Variable : VARIABLES) (void)SetEnvInternal(Variable[0], Variable[1], TRUE);
    (void)SetAliasInternal(u"bench -l", u"ll", TRUE);
  }
  ~SHELL_SETUP() {
    FreeEnvironment();
    FreeCommandRegistry();
    hostfw::UninstallDevices();
  }

 private:
  std::unique_ptr<hostfw::FIRMWARE> Firmware;
};

void RunTypicalLine(benchmark::State& State) {
  SHELL_SETUP Setup;
  for (auto _ : State) {
    const EFI_STATUS Status = RunCommandLine(TYPICAL_LINE, nullptr);
    benchmark::DoNotOptimize(Status);
  }
  State.SetItemsProcessed(State.iterations());
  State.SetLabel("lines");
}
BENCHMARK(RunTypicalLine);

void RunLines(long Count) {
  SHELL_SETUP Setup;
  for (long Index = 0; Index < Count; ++Index) (void)RunCommandLine(TYPICAL_LINE, nullptr);
}

// The instructions of a whole run of this program with Count lines, by
// callgrind; -1 when it cannot be measured.
long long MeasureRun(const char* Self, long Count) {
  char Output[] = "/tmp/cmdline-bench-XXXXXX";
  const int Descriptor = mkstemp(Output);
  if (Descriptor < 0) return -1;
  const std::string Command = "valgrind --tool=callgrind --callgrind-out-file=" + std::string(Output) + " " + Self +
                              " --lines=" + std::to_string(Count) + " >/dev/null 2>&1";
  long long Instructions = -1;
  if (std::system(Command.c_str()) == 0) {
    if (FILE* File = std::fopen(Output, "r")) {
      char Line[256];
      while (std::fgets(Line, sizeof(Line), File) != nullptr) {
        if (std::strncmp(Line, "summary: ", 9) == 0) Instructions = std::atoll(Line + 9);
      }
      std::fclose(File);
    }
  }
  std::remove(Output);
  return Instructions;
}

void PrintInstructionCounts(const char* Self) {
  if (std::system("valgrind --version >/dev/null 2>&1") != 0) return;
  constexpr long LINES = 2000;
  const long long Base = MeasureRun(Self, 0);
  const long long Loaded = MeasureRun(Self, LINES);
  if (Base < 0 || Loaded < 0) return;
  std::printf("RunCommandLine whole run, set-up only: %lld instructions\n", Base);
  std::printf("RunCommandLine whole run, %ld typical lines: %lld instructions\n", LINES, Loaded);
  std::printf("RunCommandLine typical line: %lld instructions per line\n", (Loaded - Base) / LINES);
}

}  // namespace

int main(int Argc, char** Argv) {
  for (int Index = 1; Index < Argc; ++Index) {
    if (std::strncmp(Argv[Index], "--lines=", 8) == 0) {
      RunLines(std::atol(Argv[Index] + 8));
      return 0;
    }
  }
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintInstructionCounts(Argv[0]);
  return 0;
}
