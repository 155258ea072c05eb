// Building the whole mapping table at start-up and for "map -r".
#pragma once

#include "platform/uefi/base.h"

// Rebuilds the table and "path": FS0:, FS1: ... for the file systems and BLK0:
// ... for the block devices, each numbered in the order of their device-path
// texts (so the numbers do not depend on the order the handles were made), and
// a consistent name after each file system's number. The current mapping is
// found again from "cwd". EFI_NOT_FOUND when there is no device at all.
EFI_STATUS CreateInitialMappings();
