// Reading a data item of IPv4 Configuration II or IPv6 Configuration into
// pool memory: ask for the size, allocate, read.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"

struct CONFIG_DATA {
  POOL_PTR<UINT8> Bytes;
  UINTN Size = 0;
};

// EFI_OUT_OF_RESOURCES when the buffer cannot be had; the protocol's own
// status (EFI_NOT_FOUND for an item that is not set, ...) otherwise.
template <typename PROTOCOL, typename DATA_TYPE>
STATUS_OR<CONFIG_DATA> ReadConfigData(PROTOCOL* Config, DATA_TYPE Type) {
  CONFIG_DATA Data;
  EFI_STATUS Status = Config->GetData(Config, Type, &Data.Size, nullptr);
  // An item can grow between the two calls (a notify, a lease): ask again,
  // a few times, for a firmware that keeps answering so must not hang us.
  for (UINTN Try = 0; Status == EFI_BUFFER_TOO_SMALL && Try < 4; ++Try) {
    Data.Bytes.Reset(static_cast<UINT8*>(AllocateZeroPool(Data.Size)));
    if (!Data.Bytes) return STATUS_OR<CONFIG_DATA>::Failure(EFI_OUT_OF_RESOURCES);
    Status = Config->GetData(Config, Type, &Data.Size, Data.Bytes.Get());
  }
  if (EFI_ERROR(Status)) return STATUS_OR<CONFIG_DATA>::Failure(Status);
  return Data;
}

// The data as a record of type T, nullptr when it is too short for one.
template <typename T>
const T* ConfigRecord(const CONFIG_DATA& Data) {
  return Data.Size >= sizeof(T) && Data.Bytes ? reinterpret_cast<const T*>(Data.Bytes.Get()) : nullptr;
}
