// What the sample drivers answer where a test wants to choose: the action a
// configuration asks for, the result of diagnostics, the firmware-management
// descriptor version, the debug-support instruction set, and whether a
// misbehaving driver joins the tree. `uefi-host --sample-data` sets them.
#pragma once

#include <string>
#include <string_view>

#include "platform/uefi/protocols/driver_configuration.h"

namespace hostfw {

struct SAMPLE_DATA {
  EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED ConfigAction = EfiDriverConfigurationActionNone;
  EFI_STATUS DiagnosticsStatus = EFI_SUCCESS;
  UINT32 FmpDescriptorVersion = 3;
  UINT32 DebugIsa = 0xEBC;
  // A driver that opens the USB controller on behalf of the root bridge, so
  // that a child names an ancestor: a loop in the tree.
  bool Cycle = false;
};

// KEY=VALUE[,KEY=VALUE...]:
//   config-action=none|stop|restart|reboot   what Driver Configuration asks for
//   diag-status=success|device-error|unsupported   what Driver Diagnostics answers
//   fmp-version=N                            descriptor version 1 to 5
//   isa=N                                    Debug Support's instruction set (hexadecimal)
//   cycle                                    the misbehaving driver joins
bool ParseSampleData(std::string_view Text, SAMPLE_DATA* Data, std::string* Error);

// The data the installed sample drivers answer with.
const SAMPLE_DATA& SampleData();
void SetSampleData(const SAMPLE_DATA& Data);

}  // namespace hostfw
