// Lines per second of the directory-listing line: the formatter alone, and the
// whole print path (mark-up protection, formatting, mark-up walk, write to a
// redirected standard output) over the host firmware's pool.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "hostfw/core/firmware.h"
#include "hostfw/devices/devices.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/lib/formatter.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

// The listing line: date and time, "<DIR>" or blank, the attribute letter, the
// size with thousands separators, then the name.
constexpr const CHAR16* LS_LINE = u"%t %5s %1c % ,L11d  %s\r\n";
constexpr EFI_TIME MODIFIED = {2024, 11, 3, 14, 27, 5, 0, 0, 0, 0, 0};

void FormatLsLine(benchmark::State& State) {
  static CHAR16 Buffer[PRINT_WORK_BUFFER_SIZE / sizeof(CHAR16)];
  for (auto _ : State) {
    const UINTN Length =
        FormatText(Buffer, sizeof(Buffer), LS_LINE, &MODIFIED, u"", u'a', static_cast<INT64>(1234567), u"startup.nsh");
    benchmark::DoNotOptimize(Length);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()));
  State.SetLabel("lines");
}
BENCHMARK(FormatLsLine);

UINTN gBytesWritten = 0;
EFI_STATUS EFIAPI DiscardWrite(SHELL_FILE_HANDLE, UINTN* Size, VOID*) {
  gBytesWritten += *Size;
  return EFI_SUCCESS;
}

void PrintLsLine(benchmark::State& State) {
  std::string Error;
  std::unique_ptr<hostfw::FIRMWARE> Firmware = hostfw::FIRMWARE::Create(hostfw::FIRMWARE_CONFIG{}, Error);
  if (!Firmware || hostfw::InstallConsole(hostfw::CONSOLE_CONFIG{}) != EFI_SUCCESS) {
    State.SkipWithError("no host firmware");
    return;
  }
  BindFirmware(nullptr, Firmware->SystemTable());
  EFI_SHELL_PROTOCOL Shell = {};
  Shell.WriteFile = &DiscardWrite;
  int StdOut = 0;
  EFI_SHELL_PARAMETERS_PROTOCOL Parameters = {};
  Parameters.StdOut = &StdOut;
  gEfiShellProtocol = &Shell;
  gEfiShellParametersProtocol = &Parameters;

  for (auto _ : State) {
    const EFI_STATUS Status = PrintAt(-1, -1, LS_LINE, &MODIFIED, u"<DIR>", u'r', static_cast<INT64>(0), u"efi");
    benchmark::DoNotOptimize(Status);
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()));
  State.SetLabel("lines");

  gEfiShellProtocol = nullptr;
  gEfiShellParametersProtocol = nullptr;
  hostfw::UninstallDevices();
  Firmware.reset();
}
BENCHMARK(PrintLsLine);

}  // namespace

BENCHMARK_MAIN();
