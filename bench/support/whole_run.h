// Whole runs of the Shell image in uefi-host, and of the host's own tools,
// timed as processes: the fastest of a few runs, peak memory, the most host
// files open at once and (under callgrind) instruction counts. Every figure
// of a whole run is printed as a ratio against a host tool measured in the
// same program, because the machines these run on are noisy.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace bench {

namespace fs = std::filesystem;

// The uefi-host and the images folder of the build this program belongs to,
// or of the build folder named by TESSEL_BENCH_BUILD, so that the same
// figures can be taken of another build (an older one, side by side).
std::string UefiHost();
std::string Images();

std::string Quote(const fs::path& Path);

// uefi-host with one --fs volume per folder (and FirmwareOptions, such as the
// tables it installs), starting Shell.efi with -exit on the script at fs0: (a
// path inside the first volume, "\" separated).
std::string ShellScriptRun(std::initializer_list<fs::path> Volumes, const std::string& Script,
                           const std::string& FirmwareOptions = "");

struct RUN_FIGURES {
  double Seconds = 0;
  long PeakKilobytes = 0;
  int PeakOpenFiles = 0;
};

// The command run by /bin/sh with no input and its output thrown away
// (unless the command redirects it itself), Runs times: the fastest time,
// the largest peak memory and the most open files seen. Before each run
// Prepare (when given) puts the work folders back as the run expects them.
RUN_FIGURES Measure(const std::string& Command, int Runs, void (*Prepare)() = nullptr);
double Seconds(const std::string& Command, int Runs, void (*Prepare)() = nullptr);

// Instructions of one run under callgrind, child processes included; -1
// without valgrind, or for a build that does not run under it (sanitizers).
long long Instructions(const std::string& Command, const fs::path& Scratch);

// "AREA: WHAT: shell X s, host TOOL Y s (ratio R)", R being how many times
// longer the shell takes.
void PrintRatio(const char* Area, const char* What, double Shell, double Host, const char* Tool);

}  // namespace bench
