// A script of 10,000 loop passes, each a `set` and an `if`, run by the Shell
// image in uefi-host with -exit, less a run of an empty script: script lines
// per second by wall time and, when valgrind is present, instructions per
// line. The same loop in the host's dash is the yardstick; vs_dash is how
// many times longer the shell takes for the loop.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int PASSES = 10000;
// for, set, if, endif and endfor run once a pass.
constexpr int LINES_PER_PASS = 5;
constexpr int RUNS = 3;

const fs::path& WorkDirectory() {
  static const fs::path Directory = fs::temp_directory_path() / ("flow-bench-" + std::to_string(::getpid()));
  return Directory;
}

void WriteScripts() {
  fs::create_directories(WorkDirectory() / "volume");
  std::ofstream(WorkDirectory() / "volume" / "loop.nsh") << "@echo -off\n"
                                                         << "for %a run (1 " << PASSES << ")\n"
                                                         << "  set -v x %a\n"
                                                         << "  if %a == 5000 then\n"
                                                         << "  endif\n"
                                                         << "endfor\n";
  std::ofstream(WorkDirectory() / "volume" / "empty.nsh") << "@echo -off\n";
  std::ofstream(WorkDirectory() / "loop.sh") << "i=1\n"
                                             << "while [ $i -le " << PASSES << " ]; do\n"
                                             << "  x=$i\n"
                                             << "  if [ \"$x\" = 5000 ]; then :; fi\n"
                                             << "  i=$((i+1))\n"
                                             << "done\n";
  std::ofstream(WorkDirectory() / "empty.sh") << ":\n";
}

std::string ShellCommand(const char* Script) {
  return std::string("'") + TESSEL_UEFI_HOST + "' --fs '" + (WorkDirectory() / "volume").string() + "' '" +
         TESSEL_IMAGES + "/Shell.efi' -nomap -noversion -exit fs0:\\" + Script;
}

std::string DashCommand(const char* Script) { return "dash '" + (WorkDirectory() / Script).string() + "'"; }

// The fastest of a few runs, in seconds.
double Seconds(const std::string& Command) {
  const std::string Quiet = Command + " >/dev/null 2>&1 </dev/null";
  double Best = 1e30;
  for (int Run = 0; Run < RUNS; ++Run) {
    const auto Start = std::chrono::steady_clock::now();
    (void)std::system(Quiet.c_str());
    const double Elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    if (Elapsed < Best) Best = Elapsed;
  }
  return Best;
}

// Instructions of one run under callgrind (child processes included), or -1.
long long Instructions(const std::string& Command) {
  const fs::path Output = WorkDirectory() / "callgrind.out";
  const std::string Measured = "valgrind --tool=callgrind --trace-children=yes --callgrind-out-file='" +
                               Output.string() + ".%p' " + Command + " >/dev/null 2>&1 </dev/null";
  if (std::system(Measured.c_str()) != 0 && !fs::exists(WorkDirectory())) return -1;
  long long Total = 0;
  bool Found = false;
  for (const auto& Entry : fs::directory_iterator(WorkDirectory())) {
    if (Entry.path().filename().string().rfind("callgrind.out.", 0) != 0) continue;
    std::ifstream File(Entry.path());
    std::string Line;
    while (std::getline(File, Line)) {
      if (Line.rfind("summary: ", 0) == 0) {
        Total += std::atoll(Line.c_str() + 9);
        Found = true;
      }
    }
    fs::remove(Entry.path());
  }
  return Found ? Total : -1;
}

}  // namespace

int main() {
  WriteScripts();
  const int Lines = PASSES * LINES_PER_PASS;
  const double Shell = Seconds(ShellCommand("loop.nsh")) - Seconds(ShellCommand("empty.nsh"));
  const double Dash = Seconds(DashCommand("loop.sh")) - Seconds(DashCommand("empty.sh"));
  std::printf("flow: for loop of %d passes (set, if) in the shell: %.0f script lines/s, %.3f s\n", PASSES,
              Lines / Shell, Shell);
  std::printf("flow: the same loop in dash: %.3f s (vs_dash %.1f)\n", Dash, Shell / Dash);
  if (std::system("valgrind --version >/dev/null 2>&1") == 0) {
    const long long ShellLoop = Instructions(ShellCommand("loop.nsh"));
    const long long ShellBase = Instructions(ShellCommand("empty.nsh"));
    const long long DashLoop = Instructions(DashCommand("loop.sh"));
    const long long DashBase = Instructions(DashCommand("empty.sh"));
    // A sanitizer build does not run under valgrind: then nothing is shown.
    if (ShellLoop > ShellBase && ShellBase > 0 && DashLoop > DashBase && DashBase > 0) {
      const double ShellPerPass = static_cast<double>(ShellLoop - ShellBase) / PASSES;
      const double DashPerPass = static_cast<double>(DashLoop - DashBase) / PASSES;
      std::printf("flow: shell loop: %.0f instructions per script line, %.0f per pass\n", ShellPerPass / LINES_PER_PASS,
                  ShellPerPass);
      std::printf("flow: dash loop: %.0f instructions per pass (vs_dash %.1f)\n", DashPerPass,
                  ShellPerPass / DashPerPass);
    }
  }
  fs::remove_all(WorkDirectory());
  return 0;
}
