// What the sample drivers answer where a test wants to choose: the action a
// configuration asks for, the result of diagnostics, the firmware-management
// descriptor version, the debug-support instruction set, whether a
// misbehaving driver joins the tree (`uefi-host --sample-data` sets these),
// and the network interfaces of the network controller.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostfw/devices/nic_options.h"
#include "hostfw/devices/packet_capture.h"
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
  // The interfaces the network driver makes as children of its controller
  // (`--nic`), and where what they transmit is written (`--nic-pcap`).
  std::vector<NIC_OPTIONS> Nics;
  std::shared_ptr<PACKET_CAPTURE> Capture;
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
