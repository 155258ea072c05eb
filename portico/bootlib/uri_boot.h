// Boot options that name only a URI: the load-file devices that boot from
// URIs (HTTP boot) are asked in turn, and the first that has the file loads
// it; the image then lives in memory under that device's path.
#pragma once

#include "platform/uefi/protocols/device_path.h"

bool IsUriShortForm(const EFI_DEVICE_PATH_PROTOCOL* Path);

// Loads the image the URI names through the first device that accepts it;
// when none does, every controller is connected and they are asked once
// more. EFI_NOT_FOUND when no device has it.
EFI_STATUS LoadFromUri(const EFI_DEVICE_PATH_PROTOCOL* Uri, EFI_HANDLE* Image);
