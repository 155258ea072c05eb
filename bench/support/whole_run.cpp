/*
 * Turns command lines into figures by running them as child processes. ShellScriptRun only builds
 * the command string; Measure hands it to MeasureOnce once per run and merges the results, and
 * Seconds keeps just the time. Instructions goes another way: it runs the command under callgrind
 * through std::system, then sums and deletes the output files left in the scratch folder. Every
 * command is parsed by /bin/sh, so paths are quoted before they are joined in.
 */
#include "bench/support/whole_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace bench {

namespace {

// An empty TESSEL_BENCH_BUILD counts as unset.
std::string BuildFolder() {
  const char* Other = std::getenv("TESSEL_BENCH_BUILD");
  return Other != nullptr && Other[0] != '\0' ? Other : TESSEL_BUILD_DIR;
}

// A process whose folder cannot be opened counts as 0, which can never raise the peak kept by
// MeasureOnce.
int OpenFilesOf(pid_t Process) {
  const std::string Folder = "/proc/" + std::to_string(Process) + "/fd";
  DIR* Listing = opendir(Folder.c_str());
  if (Listing == nullptr) return 0;
  int Count = 0;
  while (const dirent* Entry = readdir(Listing)) {
    if (Entry->d_name[0] != '.') ++Count;
  }
  closedir(Listing);
  // The listing's own descriptor is among them.
  return Count > 0 ? Count - 1 : 0;
}

RUN_FIGURES MeasureOnce(const std::string& Command) {
  RUN_FIGURES Figures;
  const auto Start = std::chrono::steady_clock::now();
  const pid_t Child = fork();
  if (Child < 0) return Figures;
  if (Child == 0) {
    // The streams are replaced before exec, so redirections in the command itself, which sh
    // applies later, still win.
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, 0);
    dup2(Null, 1);
    dup2(Null, 2);
    close(Null);
    // exec: the process measured is the command itself, not a shell around it.
    const std::string Line = "exec " + Command;
    execl("/bin/sh", "sh", "-c", Line.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and the flush of stdio buffers
    // copied from the parent, whose text would otherwise appear twice.
    _exit(127);
  }
  int Status = 0;
  rusage Usage{};
  // Open files are sampled while the run goes on; a few hundred samples a
  // second see a listing that holds thousands of files open.
  for (;;) {
    // WNOHANG returns 0 while the child runs, which lets the loop sample; the call that reaps the
    // child also fills Usage. An error ends the loop too, or it would spin forever.
    const pid_t Done = wait4(Child, &Status, WNOHANG, &Usage);
    if (Done == Child || Done < 0) break;
    const int Open = OpenFilesOf(Child);
    if (Open > Figures.PeakOpenFiles) Figures.PeakOpenFiles = Open;
    // The end of the child is noticed only after this pause, so a time can include about 2 ms of
    // waiting.
    usleep(2000);
  }
  Figures.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Figures.PeakKilobytes = Usage.ru_maxrss;
  return Figures;
}

}  // namespace

std::string UefiHost() { return BuildFolder() + "/uefi-host"; }
std::string Images() { return BuildFolder() + "/images"; }

// Single quotes keep spaces and backslashes literal for sh. The path must hold no single quote
// itself, as that would end the quoting.
std::string Quote(const fs::path& Path) { return "'" + Path.string() + "'"; }

std::string ShellScriptRun(std::initializer_list<fs::path> Volumes, const std::string& Script,
                           const std::string& FirmwareOptions) {
  std::string Command = Quote(UefiHost());
  for (const fs::path& Volume : Volumes) Command += " --fs " + Quote(Volume);
  if (!FirmwareOptions.empty()) Command += " " + FirmwareOptions;
  return Command + " " + Quote(Images() + "/Shell.efi") + " -nomap -nostartup -noversion -exit 'fs0:\\" + Script + "'";
}

// The time and the peaks are merged separately, so they may come from different runs. Prepare runs
// outside the timed span. With Runs at 0 the time stays at 1e30.
RUN_FIGURES Measure(const std::string& Command, int Runs, void (*Prepare)()) {
  RUN_FIGURES Best;
  Best.Seconds = 1e30;
  for (int Run = 0; Run < Runs; ++Run) {
    if (Prepare != nullptr) Prepare();
    const RUN_FIGURES Figures = MeasureOnce(Command);
    if (Figures.Seconds < Best.Seconds) Best.Seconds = Figures.Seconds;
    if (Figures.PeakKilobytes > Best.PeakKilobytes) Best.PeakKilobytes = Figures.PeakKilobytes;
    if (Figures.PeakOpenFiles > Best.PeakOpenFiles) Best.PeakOpenFiles = Figures.PeakOpenFiles;
  }
  return Best;
}

double Seconds(const std::string& Command, int Runs, void (*Prepare)()) {
  return Measure(Command, Runs, Prepare).Seconds;
}

long long Instructions(const std::string& Command, const fs::path& Scratch) {
  if (std::system("valgrind --version >/dev/null 2>&1") != 0) return -1;
  const fs::path Output = Scratch / "callgrind.out";
  // callgrind replaces %p with the process id, so each traced child writes a file of its own and
  // none overwrites another.
  const std::string Measured = "valgrind --tool=callgrind --trace-children=yes --callgrind-out-file='" +
                               Output.string() + ".%p' " + Command + " >/dev/null 2>&1 </dev/null";
  (void)std::system(Measured.c_str());
  long long Total = 0;
  bool Found = false;
  for (const auto& Entry : fs::directory_iterator(Scratch)) {
    if (Entry.path().filename().string().rfind("callgrind.out.", 0) != 0) continue;
    std::ifstream File(Entry.path());
    std::string Line;
    while (std::getline(File, Line)) {
      if (Line.rfind("summary: ", 0) == 0) {
        // Skips the 9 characters of "summary: " to reach the number.
        Total += std::atoll(Line.c_str() + 9);
        Found = true;
      }
    }
    // Left in place, the file would be added again by the next call with the same Scratch.
    fs::remove(Entry.path());
  }
  return Found ? Total : -1;
}

// Callers may pass differences of two timings, so Host can be zero or negative; the ratio is then
// printed as 0.0.
void PrintRatio(const char* Area, const char* What, double Shell, double Host, const char* Tool) {
  std::printf("%s: %s: shell %.3f s, host %s %.3f s (ratio %.1f)\n", Area, What, Shell, Tool, Host,
              Host > 0 ? Shell / Host : 0.0);
}

}  // namespace bench
