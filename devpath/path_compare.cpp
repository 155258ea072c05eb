// Equality and order of paths.
#include "devpath/devpath.h"
#include "platform/runtime/str16.h"

bool IsDevicePathEqual(const EFI_DEVICE_PATH_PROTOCOL* Left, const EFI_DEVICE_PATH_PROTOCOL* Right) {
  if (Left == nullptr || Right == nullptr) return Left == Right;
  const UINTN Size = GetDevicePathSize(Left);
  // Sizes are compared first, so CompareMem runs over a length that both paths have.
  return Size == GetDevicePathSize(Right) && CompareMem(Left, Right, Size) == 0;
}

namespace {

INTN CompareBytes(const EFI_DEVICE_PATH_PROTOCOL* Left, const EFI_DEVICE_PATH_PROTOCOL* Right) {
  const UINTN LeftSize = GetDevicePathSize(Left);
  const UINTN RightSize = GetDevicePathSize(Right);
  // The shared prefix decides first. If it is equal, the shorter path sorts before the longer one.
  const INTN Common = CompareMem(Left, Right, LeftSize < RightSize ? LeftSize : RightSize);
  if (Common != 0) return Common;
  return LeftSize < RightSize ? -1 : (LeftSize > RightSize ? 1 : 0);
}

}  // namespace

INTN CompareDevicePaths(const EFI_DEVICE_PATH_PROTOCOL* Left, const EFI_DEVICE_PATH_PROTOCOL* Right) {
  if (Left == nullptr || Right == nullptr) {
    if (Left == Right) return 0;
    // A null path sorts before any other.
    return Left == nullptr ? -1 : 1;
  }
  POOL_PTR<CHAR16> LeftText(ConvertDevicePathToText(Left, FALSE, FALSE));
  POOL_PTR<CHAR16> RightText(ConvertDevicePathToText(Right, FALSE, FALSE));
  // Raw bytes decide the order when either text could not be built; otherwise the texts do.
  if (!LeftText || !RightText) return CompareBytes(Left, Right);
  return StrAsciiICmp(LeftText.Get(), RightText.Get());
}
