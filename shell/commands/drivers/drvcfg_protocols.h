// The driver-configuration half of drvcfg: Driver Configuration 2 (else 1)
// of each driver, on each of its controllers and children, and the action a
// driver asks for afterwards.
#pragma once

#include "platform/uefi/protocols/shell_status.h"

struct CONFIGURE_REQUEST {
  const CHAR8* Language;  // nullptr: the driver's own choice
  BOOLEAN Force;
  UINT32 DefaultType;
  BOOLEAN AllChildren;
  BOOLEAN Validate;
  BOOLEAN Set;
  EFI_HANDLE Driver;  // nullptr: every configurable driver
  EFI_HANDLE Controller;
  EFI_HANDLE Child;
};

// SHELL_NOT_FOUND when no driver is configurable, SHELL_UNSUPPORTED when a
// driver lacks both versions, SHELL_DEVICE_ERROR when an operation failed.
// *Listed (optional) tells whether any driver was shown.
SHELL_STATUS ConfigureWithProtocols(const CONFIGURE_REQUEST& Request, bool* Listed = nullptr);
