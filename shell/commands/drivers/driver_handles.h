// The driver, controller and child handle arguments drvcfg and drvdiag take,
// and the drivers that carry either version of a protocol.
#pragma once

#include "platform/runtime/pool.h"
#include "shell/lib/arg_parser.h"

struct DRIVER_HANDLE_ARGUMENTS {
  EFI_HANDLE Driver = nullptr;
  EFI_HANDLE Controller = nullptr;
  EFI_HANDLE Child = nullptr;
};

// Up to three handle arguments in the order driver, controller, child. A text
// that is no handle number or names no handle prints the not-found message
// for Command and gives false: a mistyped number must never widen a command
// to every driver.
bool ReadDriverHandles(const ARG_PACKAGE_PTR& Args, const CHAR16* Command, DRIVER_HANDLE_ARGUMENTS* Handles);

// The handles carrying Version2 or Version1, each once, in the firmware's
// order; a driver with both is one entry. The array ends with nullptr;
// nullptr when there are none.
EFI_HANDLE* DriversWithEither(const EFI_GUID& Version2, const EFI_GUID& Version1);
