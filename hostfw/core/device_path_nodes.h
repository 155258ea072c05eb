// The little device-path node walking the firmware core needs itself: sizes,
// prefix matching, copies, and building the nodes of the paths it makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/uefi/protocols/device_path.h"

namespace hostfw {

using DEVICE_PATH_BYTES = std::vector<uint8_t>;

UINTN NodeLength(const EFI_DEVICE_PATH_PROTOCOL* Node);
bool IsEndNode(const EFI_DEVICE_PATH_PROTOCOL* Node);
bool IsEndEntire(const EFI_DEVICE_PATH_PROTOCOL* Node);
const EFI_DEVICE_PATH_PROTOCOL* NextNode(const EFI_DEVICE_PATH_PROTOCOL* Node);
// Size of the whole path, end node included; 0 for a malformed one (a node
// shorter than its header) or one longer than Limit bytes.
UINTN DevicePathSize(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN Limit = 1U << 20);

// When Prefix (up to its end node) matches the start of Path node by node,
// returns the number of bytes it covers; otherwise -1.
long MatchPrefix(const EFI_DEVICE_PATH_PROTOCOL* Prefix, const EFI_DEVICE_PATH_PROTOCOL* Path);

DEVICE_PATH_BYTES CopyPath(const EFI_DEVICE_PATH_PROTOCOL* Path);
void AppendEnd(DEVICE_PATH_BYTES& Path);
// Appends Path without its end node.
void AppendPathBody(DEVICE_PATH_BYTES& Out, const EFI_DEVICE_PATH_PROTOCOL* Path);
void AppendFilePathNode(DEVICE_PATH_BYTES& Out, const std::u16string& Name);
void AppendMemoryMappedNode(DEVICE_PATH_BYTES& Out, uint32_t MemoryType, uint64_t Start, uint64_t End);
void AppendVendorNode(DEVICE_PATH_BYTES& Out, uint8_t Type, const EFI_GUID& Guid);

// The file name that a run of file-path nodes spells, separated by '\'. False
// when Path holds a node that is not a file-path node.
bool FilePathText(const EFI_DEVICE_PATH_PROTOCOL* Path, std::u16string& Name);

inline const EFI_DEVICE_PATH_PROTOCOL* AsPath(const DEVICE_PATH_BYTES& Bytes) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Bytes.data());
}

}  // namespace hostfw
