// What `type` of a large file costs. On the handles themselves: 10 MB of
// ASCII text read from a host volume in 16000-byte pieces through the ASCII
// wrapper (widened to UCS-2), each piece written to the NUL handle, or into a
// memory file as a pipe stage would; the figures are bytes of the file per
// second, and vs_cat is the rate over that of the host's cat of the same file
// to /dev/null (1: as fast as cat). As whole runs of the shell in uefi-host:
// `type` of the file to NUL, to a file and through a pipe against cat doing
// the same, and 1 MB of it to the console (whose history is soon full)
// against the same to NUL, by instruction counts under callgrind.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/whole_run.h"
#include "hostfw/core/firmware.h"
#include "hostfw/devices/devices.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/core/ascii_file.h"
#include "shell/core/memory_file.h"
#include "shell/core/nul_file.h"

namespace {

constexpr UINTN FILE_SIZE = 10 * 1024 * 1024;
constexpr UINTN PIECE_SIZE = 16000;

namespace fs = std::filesystem;

class VOLUME_SETUP {
 public:
  VOLUME_SETUP() {
    Directory_ = fs::temp_directory_path() / ("tessel-console-bench-" + std::to_string(getpid()));
    fs::create_directories(Directory_);
    std::ofstream Out(Directory_ / "big.txt", std::ios::binary);
    std::string Line = "The quick brown fox jumps over the lazy dog, line after line.\r\n";
    for (UINTN Written = 0; Written < FILE_SIZE; Written += Line.size()) Out << Line;
    Out.close();
    std::string Error;
    Firmware_ = hostfw::FIRMWARE::Create(hostfw::FIRMWARE_CONFIG{}, Error);
    EFI_HANDLE Partition = nullptr;
    if (!Firmware_) Fail(Error.c_str());
    BindFirmware(nullptr, Firmware_->SystemTable());
    if (EFI_ERROR(hostfw::InstallVolume(Directory_.string(), hostfw::VOLUME_OPTIONS{}, &Partition))) Fail("volume");
    VOID* Interface = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Partition, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &Interface))) Fail("fs");
    if (EFI_ERROR(static_cast<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*>(Interface)->OpenVolume(
            static_cast<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*>(Interface), &Root_))) {
      Fail("root");
    }
  }
  ~VOLUME_SETUP() {
    (void)Root_->Close(Root_);
    hostfw::UninstallDevices();
    Firmware_.reset();
    fs::remove_all(Directory_);
  }
  EFI_FILE_PROTOCOL* OpenBigFile() {
    EFI_FILE_PROTOCOL* File = nullptr;
    if (EFI_ERROR(Root_->Open(Root_, &File, u"big.txt", EFI_FILE_MODE_READ, 0))) Fail("open");
    return File;
  }
  std::string BigFilePath() const { return (Directory_ / "big.txt").string(); }
  const fs::path& Directory() const { return Directory_; }

 private:
  [[noreturn]] static void Fail(const char* What) {
    std::fprintf(stderr, "console_bench: %s failed\n", What);
    std::exit(1);
  }
  fs::path Directory_;
  std::unique_ptr<hostfw::FIRMWARE> Firmware_;
  EFI_FILE_PROTOCOL* Root_ = nullptr;
};

// The file's size in bytes per second of cat to /dev/null, the best of five
// runs, measured once for all the benchmarks (the file's content is always the
// same), so that every ratio has the same yardstick.
double CatBytesPerSecond(const std::string& Path) {
  static double Best = 0;
  if (Best != 0) return Best;
  const std::string Command = "cat '" + Path + "' > /dev/null";
  for (int Run = 0; Run < 5; ++Run) {
    const auto Start = std::chrono::steady_clock::now();
    if (std::system(Command.c_str()) != 0) return 0;
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    if (Seconds > 0 && FILE_SIZE / Seconds > Best) Best = FILE_SIZE / Seconds;
  }
  return Best;
}

// Reads the whole file through the ASCII wrapper and hands every piece to Sink.
template <typename SINK>
void TypeFile(VOLUME_SETUP& Setup, SINK Sink) {
  EFI_FILE_PROTOCOL* Ascii = CreateAsciiFileWrapper(Setup.OpenBigFile());
  std::vector<CHAR16> Piece(PIECE_SIZE / sizeof(CHAR16));
  for (;;) {
    UINTN Size = PIECE_SIZE;
    if (EFI_ERROR(Ascii->Read(Ascii, &Size, Piece.data())) || Size == 0) break;
    Sink(Piece.data(), Size);
  }
  (void)Ascii->Close(Ascii);
}

using CLOCK = std::chrono::steady_clock;

// Our rate over cat's: 1 would be as fast as cat.
void Report(benchmark::State& State, double CatRate, CLOCK::duration Spent) {
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(FILE_SIZE));
  const double Seconds = std::chrono::duration<double>(Spent).count();
  if (Seconds > 0 && CatRate > 0) {
    State.counters["vs_cat"] = static_cast<double>(State.iterations()) * FILE_SIZE / Seconds / CatRate;
  }
}

void TypeToNul(benchmark::State& State) {
  VOLUME_SETUP Setup;
  const double CatRate = CatBytesPerSecond(Setup.BigFilePath());
  EFI_FILE_PROTOCOL* Nul = NulFile();
  const auto Start = CLOCK::now();
  for (auto _ : State) {
    TypeFile(Setup, [Nul](CHAR16* Text, UINTN Size) { (void)Nul->Write(Nul, &Size, Text); });
  }
  Report(State, CatRate, CLOCK::now() - Start);
}
BENCHMARK(TypeToNul)->Unit(benchmark::kMillisecond);

void TypeIntoPipe(benchmark::State& State) {
  VOLUME_SETUP Setup;
  const double CatRate = CatBytesPerSecond(Setup.BigFilePath());
  const auto Start = CLOCK::now();
  for (auto _ : State) {
    EFI_FILE_PROTOCOL* Pipe = CreateMemFile(TRUE);
    TypeFile(Setup, [Pipe](CHAR16* Text, UINTN Size) { (void)Pipe->Write(Pipe, &Size, Text); });
    // The right side of the pipe reads it all back.
    (void)Pipe->SetPosition(Pipe, 0);
    std::vector<UINT8> Piece(PIECE_SIZE);
    for (UINTN Size = PIECE_SIZE; Size != 0;) {
      Size = PIECE_SIZE;
      (void)Pipe->Read(Pipe, &Size, Piece.data());
    }
    (void)Pipe->Close(Pipe);
  }
  Report(State, CatRate, CLOCK::now() - Start);
}
BENCHMARK(TypeIntoPipe)->Unit(benchmark::kMillisecond);

// Whole runs of `type` at the shell, each less a run of a script that types
// nothing, against the host's cat doing the same work in the same program.
void Script(const VOLUME_SETUP& Setup, const std::string& Name, const std::string& Line) {
  std::ofstream(Setup.Directory() / Name) << "@echo -off\nfs0:\n" << Line << "\n";
}

double ShellSeconds(const VOLUME_SETUP& Setup, const std::string& Name) {
  constexpr int RUNS = 3;
  return bench::Seconds(bench::ShellScriptRun({Setup.Directory()}, Name), RUNS) -
         bench::Seconds(bench::ShellScriptRun({Setup.Directory()}, "empty.nsh"), RUNS);
}

void TypeCommands() {
  VOLUME_SETUP Setup;
  constexpr int RUNS = 3;
  const fs::path Folder = Setup.Directory();
  fs::copy_file(fs::path(bench::Images()) / "stdin_echo.efi", Folder / "stdin_echo.efi");
  {
    std::ifstream In(Folder / "big.txt", std::ios::binary);
    std::string Head(1 << 20, '\0');
    In.read(Head.data(), static_cast<std::streamsize>(Head.size()));
    std::ofstream(Folder / "one.txt", std::ios::binary) << Head;
  }
  Script(Setup, "empty.nsh", "");
  Script(Setup, "nul.nsh", "type big.txt > nul");
  Script(Setup, "file.nsh", "type big.txt > out.txt");
  Script(Setup, "pipe.nsh", "type big.txt | stdin_echo -count");
  Script(Setup, "console.nsh", "type one.txt");
  Script(Setup, "console-nul.nsh", "type one.txt > nul");
  const std::string Big = bench::Quote(Folder / "big.txt");
  bench::PrintRatio("console", "type of 10 MB to NUL", ShellSeconds(Setup, "nul.nsh"),
                    bench::Seconds("cat " + Big + " > /dev/null", RUNS), "cat > /dev/null");
  bench::PrintRatio("console", "type of 10 MB to a file", ShellSeconds(Setup, "file.nsh"),
                    bench::Seconds("cat " + Big + " > " + bench::Quote(Folder / "cat-out.txt"), RUNS), "cat > file");
  bench::PrintRatio("console", "type of 10 MB through a pipe", ShellSeconds(Setup, "pipe.nsh"),
                    bench::Seconds("cat " + Big + " | wc -c", RUNS), "cat | wc -c");
  // The NUL run is too short to time against the start-up it also holds, so
  // this pair is compared by instructions, which do not vary between runs.
  const std::string Empty = bench::ShellScriptRun({Folder}, "empty.nsh");
  const long long Base = bench::Instructions(Empty, Folder);
  const long long Console = bench::Instructions(bench::ShellScriptRun({Folder}, "console.nsh"), Folder);
  const long long Nul = bench::Instructions(bench::ShellScriptRun({Folder}, "console-nul.nsh"), Folder);
  // A sanitizer build does not run under valgrind: then nothing is shown.
  if (Base > 0 && Console > Base && Nul > Base) {
    std::printf("console: type of 1 MB to the console (history full): %lld instructions, to NUL %lld (ratio %.1f)\n",
                Console - Base, Nul - Base, static_cast<double>(Console - Base) / static_cast<double>(Nul - Base));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TypeCommands();
  return 0;
}
