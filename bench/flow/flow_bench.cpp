// A script of 10,000 loop passes, each a `set`, an `if` and an `echo` to NUL,
// run by the Shell image in uefi-host with -exit, less a run of an empty
// script: script lines per second by wall time and, when valgrind is
// present, instructions per line. The same loop in the host's dash is the
// yardstick; the ratios are how many times longer the shell takes.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/support/whole_run.h"

namespace {

namespace fs = bench::fs;

constexpr int PASSES = 10000;
// for, set, if, echo, endif and endfor run once a pass.
constexpr int LINES_PER_PASS = 6;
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
                                                         << "  echo %a > NUL\n"
                                                         << "endfor\n";
  std::ofstream(WorkDirectory() / "volume" / "empty.nsh") << "@echo -off\n";
  std::ofstream(WorkDirectory() / "loop.sh") << "i=1\n"
                                             << "while [ $i -le " << PASSES << " ]; do\n"
                                             << "  x=$i\n"
                                             << "  if [ \"$x\" = 5000 ]; then :; fi\n"
                                             << "  echo $i > /dev/null\n"
                                             << "  i=$((i+1))\n"
                                             << "done\n";
  std::ofstream(WorkDirectory() / "empty.sh") << ":\n";
}

std::string ShellCommand(const char* Script) { return bench::ShellScriptRun({WorkDirectory() / "volume"}, Script); }

std::string DashCommand(const char* Script) { return "dash " + bench::Quote(WorkDirectory() / Script); }

}  // namespace

int main() {
  WriteScripts();
  const int Lines = PASSES * LINES_PER_PASS;
  const double Shell = bench::Seconds(ShellCommand("loop.nsh"), RUNS) - bench::Seconds(ShellCommand("empty.nsh"), RUNS);
  const double Dash = bench::Seconds(DashCommand("loop.sh"), RUNS) - bench::Seconds(DashCommand("empty.sh"), RUNS);
  std::printf("flow: for loop of %d passes (set, if, echo to NUL) in the shell: %.0f script lines/s\n", PASSES,
              Lines / Shell);
  bench::PrintRatio("flow", "the loop", Shell, Dash, "dash");
  const long long ShellLoop = bench::Instructions(ShellCommand("loop.nsh"), WorkDirectory());
  const long long ShellBase = bench::Instructions(ShellCommand("empty.nsh"), WorkDirectory());
  const long long DashLoop = bench::Instructions(DashCommand("loop.sh"), WorkDirectory());
  const long long DashBase = bench::Instructions(DashCommand("empty.sh"), WorkDirectory());
  // A sanitizer build does not run under valgrind: then nothing is shown.
  if (ShellLoop > ShellBase && ShellBase > 0 && DashLoop > DashBase && DashBase > 0) {
    const double ShellPerPass = static_cast<double>(ShellLoop - ShellBase) / PASSES;
    const double DashPerPass = static_cast<double>(DashLoop - DashBase) / PASSES;
    std::printf("flow: the loop: %.0f instructions per script line, %.0f per pass; dash %.0f per pass (ratio %.1f)\n",
                ShellPerPass / LINES_PER_PASS, ShellPerPass, DashPerPass, ShellPerPass / DashPerPass);
  }
  fs::remove_all(WorkDirectory());
  return 0;
}
