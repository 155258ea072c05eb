/*
 * Gathers the bytes of a device path in a pool buffer that doubles when full, then closes the path
 * with an end node and releases the buffer to the caller.
 */
#include "devpath/path_buffer.h"

bool PATH_BUFFER::TryAppend(const void* Bytes, UINTN Size) {
  if (Size == 0) return true;
  // Subtracting instead of adding keeps a huge Size from wrapping past the limit.
  if (Size > DEVICE_PATH_MAX_SIZE - Size_) return false;
  if (Size_ + Size > Capacity_) {
    // Appending 300 bytes to an empty buffer steps through 128 and 256 to 512.
    UINTN NewCapacity = Capacity_ == 0 ? 128 : Capacity_ * 2;
    while (NewCapacity < Size_ + Size) NewCapacity *= 2;
    POOL_PTR<UINT8> Grown(static_cast<UINT8*>(AllocatePool(NewCapacity)));
    if (!Grown) return false;
    if (Size_ != 0) CopyMem(Grown.Get(), Buffer_.Get(), Size_);
    Buffer_ = static_cast<POOL_PTR<UINT8>&&>(Grown);
    Capacity_ = NewCapacity;
  }
  CopyMem(Buffer_.Get() + Size_, Bytes, Size);
  Size_ += Size;
  return true;
}

bool PATH_BUFFER::TryAppendEnd(UINT8 SubType) {
  EFI_DEVICE_PATH_PROTOCOL End;
  SetDevicePathEndNode(&End);
  End.SubType = SubType;
  return TryAppend(&End, sizeof(End));
}

EFI_DEVICE_PATH_PROTOCOL* PATH_BUFFER::Finish() {
  if (!TryAppendEnd(END_ENTIRE_DEVICE_PATH_SUBTYPE)) return nullptr;
  Size_ = 0;
  Capacity_ = 0;
  return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Buffer_.Release());
}
