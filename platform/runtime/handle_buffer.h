// The handle array LocateHandleBuffer hands out, owned: freed when the owner
// goes, so that no early return leaks it.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"

class HANDLE_BUFFER {
 public:
  HANDLE_BUFFER() = default;
  HANDLE_BUFFER(EFI_HANDLE* Handles, UINTN Count) : Handles_(Handles), Count_(Count) {}

  UINTN Count() const { return Count_; }
  EFI_HANDLE operator[](UINTN Index) const { return Handles_[Index]; }
  const EFI_HANDLE* begin() const { return Handles_.Get(); }
  const EFI_HANDLE* end() const { return Handles_.Get() + Count_; }

 private:
  POOL_PTR<EFI_HANDLE> Handles_;
  UINTN Count_ = 0;
};

// LocateHandleBuffer: EFI_NOT_FOUND when no handle matches.
inline STATUS_OR<HANDLE_BUFFER> LocateHandles(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol) {
  EFI_HANDLE* Handles = nullptr;
  UINTN Count = 0;
  const EFI_STATUS Status = gBS->LocateHandleBuffer(SearchType, Protocol, nullptr, &Count, &Handles);
  if (EFI_ERROR(Status)) return STATUS_OR<HANDLE_BUFFER>::Failure(Status);
  return HANDLE_BUFFER(Handles, Count);
}

// Every handle that carries PROTOCOL.
template <typename PROTOCOL>
STATUS_OR<HANDLE_BUFFER> LocateHandlesWith() {
  return LocateHandles(ByProtocol, &PROTOCOL::GUID);
}
