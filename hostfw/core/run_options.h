// The command line of uefi-host, parsed, and the load options it hands the
// image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostfw/core/variables.h"

namespace hostfw {

struct RUN_OPTIONS {
  std::vector<std::string> Volumes;  // --fs specs, in order
  std::vector<std::string> Disks;    // --disk specs, in order
  std::vector<std::string> Drivers;  // --driver images, started in this order
  std::string SampleData;            // --sample-data: what the sample drivers answer
  std::string AcpiDirectory;         // --acpi
  std::string AcpiRawFile;           // --acpi-raw
  std::vector<std::string> Nics;     // --nic specs, in order
  std::string NicPcap;               // --nic-pcap
  std::string CpuIo;                 // --cpu-io spec
  std::vector<std::string> SmbiosFiles;  // --smbios, one 2.x and one 3.x at most
  std::vector<std::string> PciFiles;     // --pci, a root bridge each, segments in order
  std::string LogPath;                    // --log
  std::vector<std::string> LoadFiles;     // --load-file specs, in order
  std::string DriverHealth;               // --driver-health states
  std::optional<std::string> PlatformConfig;  // --platform-config
  std::vector<std::string> SerialPorts;  // --serial specs, in order
  std::string VariableFile;
  std::vector<std::pair<std::u16string, VARIABLE_FAULT>> VariableFaults;  // --var-fault
  std::string Screen;
  std::string Console;  // --console spec
  std::optional<std::string> KeysText;
  std::optional<std::string> KeysFile;
  std::string TranscriptPath;
  std::string ScreenDumpPath;
  std::string ScreenAttributesPath;
  std::optional<bool> VirtualTime;  // absent: virtual exactly when keys are scripted
  std::optional<int64_t> StartTime;
  uint64_t FailAllocationAt = 0;
  bool Help = false;
  std::string Image;
  std::vector<std::string> Arguments;
};

// False with Error set for an unknown option, a missing value or a bad one.
bool ParseRunOptions(const std::vector<std::string>& Args, RUN_OPTIONS& Options, std::string& Error);

// The arguments as one line, each separated by a space; one that is empty or
// holds a space, a tab or a double quote is quoted, with its quotes and
// carets escaped by '^' (the UEFI Shell's escape character).
std::string JoinLoadOptions(const std::vector<std::string>& Arguments);

const char* RunUsage();

}  // namespace hostfw
