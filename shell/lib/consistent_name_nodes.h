// What each kind of device-path node contributes to a consistent name: the
// fields that identify the hardware position (ports, targets, LUNs, partition
// numbers, addresses) and, for some nodes, the media type.
#pragma once

#include "platform/uefi/protocols/device_path.h"
#include "shell/lib/consistent_name_text.h"

// Appends Node's fields to Name. DevicePath is the whole path the node belongs
// to: a USB node asks the device's USB I/O for its interface class. Nodes
// without a serialiser add nothing. False when memory ran out.
[[nodiscard]] bool SerialiseConsistentNode(const EFI_DEVICE_PATH_PROTOCOL* Node,
                                           const EFI_DEVICE_PATH_PROTOCOL* DevicePath, CONSISTENT_NAME_TEXT* Name);
