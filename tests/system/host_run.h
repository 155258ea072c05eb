// One run of Shell.efi in uefi-host on a fresh copy of a volume fixture, for
// the test programs that run many (the fault sweeps, the script fuzzer).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace systest {

struct HOST_RUN {
  int ExitCode = -1;
  bool Hung = false;  // ended by the time-out
  std::string Transcript;
  std::string Stderr;
  std::map<std::string, std::string> Files;  // the volume afterwards: relative path -> bytes
};

struct HOST_RUN_REQUEST {
  std::string Fixture;        // a folder of fixtures/, the volume FS0:
  std::string Script;         // run with -exit from FS0:
  std::string ScriptText;     // when not empty, written to Script on the copy first
  std::string HostOptions;    // more uefi-host options ("--fail-alloc 7")
  std::string VolumeOptions;  // after the volume's path (",fail-write=3")
  int TimeoutSeconds = 60;
  std::string Tag;            // keeps the work folders of parallel runs apart
};

HOST_RUN RunShellScript(const HOST_RUN_REQUEST& Request);

// What uefi-host says for a run that ended before its armed fault: how many
// allocations or writes it made (0 when it did not say).
uint64_t CountMade(const std::string& Stderr);

bool HasSanitizerReport(const std::string& Stderr);

}  // namespace systest
