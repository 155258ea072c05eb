// CPU I/O 2 over the fixed memory (hostfw/core/fixed_memory.h): memory cycles
// reach the RAM window and the port window, port cycles reach port space
// through the port window, as on Arm platforms. Anything outside answers
// EFI_UNSUPPORTED, the inaccessible range included.
#pragma once

#include <string>
#include <string_view>

#include "platform/uefi/base.h"

namespace hostfw {

struct CPU_IO_OPTIONS {
  bool Absent = false;   // no CPU I/O 2 at all, as on U-Boot
  bool FailMem = false;  // Mem.Read and Mem.Write answer EFI_DEVICE_ERROR
  bool FailIo = false;   // Io.Read and Io.Write answer EFI_DEVICE_ERROR
};

// `--cpu-io OPTION[,OPTION]...`: absent, fail-mem, fail-io.
bool ParseCpuIoSpec(std::string_view Spec, CPU_IO_OPTIONS* Options, std::string* Error);

// Installs the protocol on a handle of its own (nothing when Absent).
EFI_STATUS InstallCpuIo(const CPU_IO_OPTIONS& Options);

}  // namespace hostfw
