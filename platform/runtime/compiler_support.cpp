// The few symbols a freestanding compiler may call on its own: block memory
// operations. This file is built with
// -fno-builtin so that the loops below are not turned back into calls to
// themselves.
#include "platform/uefi/base.h"

extern "C" {

void* memset(void* Destination, int Value, UINTN Size);
void* memcpy(void* Destination, const void* Source, UINTN Size);
void* memmove(void* Destination, const void* Source, UINTN Size);
int memcmp(const void* Left, const void* Right, UINTN Size);

void* memset(void* Destination, int Value, UINTN Size) {
  auto* Bytes = static_cast<UINT8*>(Destination);
  for (UINTN I = 0; I < Size; ++I) Bytes[I] = static_cast<UINT8>(Value);
  return Destination;
}

void* memcpy(void* Destination, const void* Source, UINTN Size) {
  auto* To = static_cast<UINT8*>(Destination);
  const auto* From = static_cast<const UINT8*>(Source);
  for (UINTN I = 0; I < Size; ++I) To[I] = From[I];
  return Destination;
}

void* memmove(void* Destination, const void* Source, UINTN Size) {
  auto* To = static_cast<UINT8*>(Destination);
  const auto* From = static_cast<const UINT8*>(Source);
  if (To < From) {
    for (UINTN I = 0; I < Size; ++I) To[I] = From[I];
  } else {
    for (UINTN I = Size; I > 0; --I) To[I - 1] = From[I - 1];
  }
  return Destination;
}

int memcmp(const void* Left, const void* Right, UINTN Size) {
  const auto* A = static_cast<const UINT8*>(Left);
  const auto* B = static_cast<const UINT8*>(Right);
  for (UINTN I = 0; I < Size; ++I) {
    if (A[I] != B[I]) return A[I] < B[I] ? -1 : 1;
  }
  return 0;
}

}  // extern "C"
