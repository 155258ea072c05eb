// Finding the partitions of a raw disk, as a firmware's partition driver does:
// the GPT when a protective MBR points to a valid one, else the four primary
// MBR entries (extended partitions are not followed).
#pragma once

#include <vector>

#include "hostfw/devices/block_device.h"
#include "hostfw/devices/path_nodes.h"
#include "platform/uefi/protocols/partition_info.h"

namespace hostfw {

struct FOUND_PARTITION {
  // The HD node's fields (the header is filled when the node is appended).
  HARD_DRIVE_NODE Node;
  EFI_PARTITION_INFO_PROTOCOL Info;
};

std::vector<FOUND_PARTITION> FindPartitions(const BLOCK_STORE& Store);

}  // namespace hostfw
