// Driver Configuration (1 and 2) and Driver Diagnostics (1 and 2) for the
// sample drivers: they answer for the controllers their driver manages, with
// the action and result SampleData() chooses.
#pragma once

#include <string>

#include "platform/uefi/protocols/driver_configuration.h"
#include "platform/uefi/protocols/driver_diagnostics.h"

namespace hostfw {

// Whether the driver manages Controller (and created Child from it, when
// Child is not nullptr).
using MANAGES = bool (*)(EFI_HANDLE Controller, EFI_HANDLE Child);

struct SAMPLE_SERVICES {
  EFI_DRIVER_CONFIGURATION_PROTOCOL Configuration1;
  EFI_DRIVER_CONFIGURATION2_PROTOCOL Configuration2;
  EFI_DRIVER_DIAGNOSTICS_PROTOCOL Diagnostics1;
  EFI_DRIVER_DIAGNOSTICS2_PROTOCOL Diagnostics2;
  MANAGES Manages = nullptr;
};

// Fills every protocol of Services; version 1 speaks "eng", version 2
// "en-US". The record must not move afterwards.
void InitializeSampleServices(SAMPLE_SERVICES* Services, MANAGES Manages);

}  // namespace hostfw
