// OpenMatchingFiles (find and open every match, as commands take their file
// arguments) and FindFiles (find only) over one directory of 10,000 files on a
// host-directory volume, in entries per second; then the same directory listed
// by the host's "ls -f", and the ratio of the two rates.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "hostfw/core/firmware.h"
#include "hostfw/devices/devices.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/core/buffers_to_free.h"
#include "shell/core/core_state.h"
#include "shell/core/environment.h"
#include "shell/core/file_handle_paths.h"
#include "shell/core/shell_parameters.h"
#include "shell/core/shell_protocol.h"
#include "shell/lib/bind_command_library.h"
#include "shell/lib/initial_mappings.h"
#include "shell/lib/library_state.h"
#include "shell/lib/map_list.h"
#include "shell/lib/open_matching_files.h"

namespace {

namespace fs = std::filesystem;

// Names run from file00000.txt to file09999.txt, since the counter is padded to five digits. A
// count above 100,000 would still give distinct names, but of uneven length.
constexpr int FILE_COUNT = 10000;
// "." and ".." are listed too.
constexpr int ENTRY_COUNT = FILE_COUNT + 2;

// Holds the process id, so two runs at the same time do not share a directory. The path is built
// anew on each call and must come out the same throughout the process: set-up, the host listing
// and the final removal all rely on it.
fs::path BenchDirectory() { return fs::temp_directory_path() / ("files-bench-" + std::to_string(::getpid())); }

// The firmware with one volume whose folder "big" holds the files, and the
// shell's protocols installed over it as start-up installs them.
class SHELL_SETUP {
 public:
  SHELL_SETUP() {
    // BenchDirectory() itself becomes the root of the volume, so this folder is what the
    // benchmarks reach as FS0:\big.
    const fs::path Big = BenchDirectory() / "big";
    fs::create_directories(Big);
    for (int I = 0; I < FILE_COUNT; ++I) {
      char Name[32];
      std::snprintf(Name, sizeof(Name), "file%05d.txt", I);
      std::ofstream(Big / Name) << I;
    }
    std::string Error;
    Firmware = hostfw::FIRMWARE::Create(hostfw::FIRMWARE_CONFIG{}, Error);
    // The chain stops at the first failure, so no device is installed unless the firmware was
    // created.
    if (!Firmware || EFI_ERROR(hostfw::InstallUnicodeCollation()) ||
        EFI_ERROR(hostfw::InstallVolume(BenchDirectory().string(), hostfw::VOLUME_OPTIONS{}))) {
      std::fprintf(stderr, "firmware: %s\n", Error.c_str());
      std::exit(1);
    }
    // A null handle passed to InstallProtocolInterface asks the firmware for a new one. The marker
    // protocol exists only to obtain a handle that can stand as the shell's image handle in
    // BindFirmware.
    EFI_HANDLE Image = nullptr;
    // Static because the protocol database keeps the pointer it is given, which must stay valid
    // after this constructor returns.
    static int Mark = 0;
    static constexpr EFI_GUID MARK_GUID = {
        0x3e1b9c52, 0x7f0d, 0x4b6a, {0x8e, 0x21, 0x5d, 0x90, 0x1c, 0x4a, 0x77, 0x02}};
    (void)Firmware->SystemTable()->BootServices->InstallProtocolInterface(&Image, &MARK_GUID, EFI_NATIVE_INTERFACE,
                                                                          &Mark);
    BindFirmware(Image, Firmware->SystemTable());
    ResetShellCoreState();
    // Evaluated left to right, stopping at the first error. The mappings come last, when the
    // volume installed above is already there to be mapped.
    if (EFI_ERROR(InitializeEnvironment()) || EFI_ERROR(LocateUnicodeCollation()) ||
        EFI_ERROR(InstallShellParameters(nullptr, 0)) || EFI_ERROR(InstallShellProtocol()) ||
        EFI_ERROR(BindCommandLibrary()) || EFI_ERROR(CreateInitialMappings())) {
      std::fprintf(stderr, "shell set-up failed\n");
      std::exit(1);
    }
  }
  // The Firmware member is destroyed only after this body ends, so the firmware still exists while
  // the shell state is released. The host directory goes last, once the devices backed by it are
  // uninstalled.
  ~SHELL_SETUP() {
    UninstallShellParameters();
    UninstallShellProtocol();
    ReleaseBuffersToFree(&gShellCore.BuffersToFree);
    FreeMappings();
    FreeHandlePaths();
    FreeEnvironment();
    hostfw::UninstallDevices();
    fs::remove_all(BenchDirectory());
  }

 private:
  std::unique_ptr<hostfw::FIRMWARE> Firmware;
};

SHELL_SETUP* gSetup = nullptr;

void OpenMatchingFilesOfBigDirectory(benchmark::State& State) {
  for (auto _ : State) {
    EFI_SHELL_FILE_INFO* List = nullptr;
    // Closing the list lies inside the timed loop too, so the figure covers opening and releasing
    // every match.
    if (EFI_ERROR(OpenMatchingFiles(u"FS0:\\big\\*", EFI_FILE_MODE_READ, &List))) State.SkipWithError("open");
    (void)CloseMatchingFiles(&List);
  }
  // With the 3 iterations fixed below, this counts 3 x 10,002 = 30,006 entries.
  State.SetItemsProcessed(State.iterations() * ENTRY_COUNT);
  State.SetLabel("entries");
}
BENCHMARK(OpenMatchingFilesOfBigDirectory)->Unit(benchmark::kMillisecond)->Iterations(3);

void FindFilesOfBigDirectory(benchmark::State& State) {
  for (auto _ : State) {
    EFI_SHELL_FILE_INFO* List = nullptr;
    // Goes through the installed shell protocol, and as above the time includes freeing the list.
    if (EFI_ERROR(gEfiShellProtocol->FindFiles(u"FS0:\\big\\*", &List))) State.SkipWithError("find");
    (void)gEfiShellProtocol->FreeFileList(&List);
  }
  State.SetItemsProcessed(State.iterations() * ENTRY_COUNT);
  State.SetLabel("entries");
}
BENCHMARK(FindFilesOfBigDirectory)->Unit(benchmark::kMillisecond)->Iterations(5);

// Returns the mean wall-clock time of one run, not the best: 5 runs taking 0.05 s together give
// 0.01. Runs must be above zero, as it is the divisor.
double SecondsOf(const std::function<void()>& Body, int Runs) {
  const auto Start = std::chrono::steady_clock::now();
  for (int I = 0; I < Runs; ++I) Body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() / Runs;
}

// The host lists the same directory with "ls -f" (no sorting, every entry);
// the ratio is how many times faster the host's own tool walks it.
void PrintRatioToHostListing() {
  // Output is discarded so that no terminal drawing is timed, but the time does include starting a
  // process through std::system.
  const std::string Command = "ls -f " + (BenchDirectory() / "big").string() + " >/dev/null";
  const double Host = SecondsOf([&] { (void)std::system(Command.c_str()); }, 5);
  const double Open = SecondsOf(
      [] {
        EFI_SHELL_FILE_INFO* List = nullptr;
        (void)OpenMatchingFiles(u"FS0:\\big\\*", EFI_FILE_MODE_READ, &List);
        (void)CloseMatchingFiles(&List);
      },
      3);
  const double Find = SecondsOf(
      [] {
        EFI_SHELL_FILE_INFO* List = nullptr;
        (void)gEfiShellProtocol->FindFiles(u"FS0:\\big\\*", &List);
        (void)gEfiShellProtocol->FreeFileList(&List);
      },
      5);
  std::printf("files: host ls -f of %d entries: %.0f entries/s\n", ENTRY_COUNT, ENTRY_COUNT / Host);
  // The entry count cancels out of the two rates, leaving the times: with Open at 0.5 s and Host
  // at 0.01 s, the listing is 50.0x as fast.
  std::printf("files: OpenMatchingFiles of %d entries: %.0f entries/s (host ls -f is %.1fx as fast)\n", ENTRY_COUNT,
              ENTRY_COUNT / Open, Open / Host);
  std::printf("files: FindFiles of %d entries: %.0f entries/s (host ls -f is %.1fx as fast)\n", ENTRY_COUNT,
              ENTRY_COUNT / Find, Find / Host);
}

}  // namespace

int main(int Argc, char** Argv) {
  // One set-up serves both benchmarks and the host comparison, so the 10,000 files are written
  // once. It must outlive PrintRatioToHostListing, which still needs the directory and the shell
  // protocol.
  SHELL_SETUP Setup;
  gSetup = &Setup;
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatioToHostListing();
  return 0;
}
