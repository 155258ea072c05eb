// Connecting the platform's devices before the boot options are looked at:
// every controller, recursively, as long as the firmware keeps finding new
// drivers, and the console devices its variables name.
#pragma once

#include "platform/uefi/protocols/device_path.h"

void ConnectAllControllers();

// Connects the drivers along Path, node by node, as far as the handle
// database reaches. EFI_NOT_FOUND when not even its first node is there.
EFI_STATUS ConnectDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path);

// Connects the devices of ConIn, ConOut and ErrOut.
void ConnectConsoleVariables();
