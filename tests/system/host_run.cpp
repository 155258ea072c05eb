/*
 * Turns a request into a scratch folder, a shell command line and, once the host has ended, a
 * HOST_RUN read back from the files it left. The folder is gone when the result is returned, so
 * the two stderr searches work on the captured text alone. Process id and tag name the folder:
 * runs going on at the same time in one process need different tags, or they delete each other's
 * files.
 */
#include "tests/system/host_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace systest {
namespace {

std::string ReadFile(const fs::path& Path) {
  std::ifstream Input(Path, std::ios::binary);
  std::stringstream Content;
  Content << Input.rdbuf();
  return Content.str();
}

// Inside single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& Text) {
  std::string Quoted = "'";
  for (char Char : Text) Quoted += Char == '\'' ? std::string("'\\''") : std::string(1, Char);
  return Quoted + "'";
}

}  // namespace

HOST_RUN RunShellScript(const HOST_RUN_REQUEST& Request) {
  const fs::path Work = fs::temp_directory_path() / ("tessel-run-" + std::to_string(getpid()) + "-" + Request.Tag);
  fs::remove_all(Work);
  const fs::path Volume = Work / "volume";
  fs::create_directories(Work);
  fs::copy(fs::path(TESSEL_SYSTEM_TESTS) / "fixtures" / Request.Fixture, Volume, fs::copy_options::recursive);
  if (!Request.ScriptText.empty()) {
    std::ofstream(Volume / Request.Script, std::ios::binary) << Request.ScriptText;
  }
  // Listings show file times: every run sees the same ones, however long the
  // runs take (2025-01-01 00:00:00 UTC, as the system cases have it).
  const auto Fixed = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1735689600)));
  // Comes after the script is written, since writing would set a new time. The iterator does not
  // visit the root folder, which gets its time separately.
  for (const auto& Entry : fs::recursive_directory_iterator(Volume)) fs::last_write_time(Entry.path(), Fixed);
  fs::last_write_time(Volume, Fixed);

  std::string Command = "timeout " + std::to_string(Request.TimeoutSeconds) + " " + ShellQuote(TESSEL_UEFI_HOST);
  if (!Request.HostOptions.empty()) Command += " " + Request.HostOptions;
  Command += " --fs " + ShellQuote(Volume.string() + Request.VolumeOptions);
  Command += " --keys '' --transcript " + ShellQuote((Work / "transcript").string());
  Command += " " + ShellQuote((fs::path(TESSEL_IMAGES) / "Shell.efi").string());
  Command += " -nomap -noversion -nostartup -exit " + ShellQuote("fs0:\\" + Request.Script);
  Command += " </dev/null >/dev/null 2>" + ShellQuote((Work / "stderr").string());

  HOST_RUN Run;
  const int Status = std::system(Command.c_str());
  Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  // The timeout command exits with 124 when it had to end the host.
  Run.Hung = Run.ExitCode == 124;
  Run.Transcript = ReadFile(Work / "transcript");
  Run.Stderr = ReadFile(Work / "stderr");
  for (const auto& Entry : fs::recursive_directory_iterator(Volume)) {
    // Relative keys let the file maps of two runs compare equal although their work folders
    // differ.
    if (Entry.is_regular_file()) Run.Files[fs::relative(Entry.path(), Volume).string()] = ReadFile(Entry.path());
  }
  fs::remove_all(Work);
  return Run;
}

uint64_t CountMade(const std::string& Stderr) {
  const std::string Marker = "the run made ";
  const size_t At = Stderr.find(Marker);
  if (At == std::string::npos) return 0;
  return std::stoull(Stderr.substr(At + Marker.size()));
}

bool HasSanitizerReport(const std::string& Stderr) {
  return Stderr.find("Sanitizer") != std::string::npos || Stderr.find("runtime error:") != std::string::npos;
}

}  // namespace systest
