// Typed protocol look-ups: each protocol type carries its GUID, so a look-up
// cannot pair an interface with the wrong GUID, and no caller casts a VOID*.
#pragma once

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"

// The first instance in the system (LocateProtocol).
template <typename PROTOCOL>
STATUS_OR<PROTOCOL*> Locate() {
  VOID* Interface = nullptr;
  const EFI_STATUS Status = gBS->LocateProtocol(&PROTOCOL::GUID, nullptr, &Interface);
  if (EFI_ERROR(Status)) return STATUS_OR<PROTOCOL*>::Failure(Status);
  if (Interface == nullptr) return STATUS_OR<PROTOCOL*>::Failure(EFI_NOT_FOUND);
  return static_cast<PROTOCOL*>(Interface);
}

// The instance on Handle (HandleProtocol).
template <typename PROTOCOL>
STATUS_OR<PROTOCOL*> HandleProtocolOf(EFI_HANDLE Handle) {
  VOID* Interface = nullptr;
  const EFI_STATUS Status = gBS->HandleProtocol(Handle, &PROTOCOL::GUID, &Interface);
  if (EFI_ERROR(Status)) return STATUS_OR<PROTOCOL*>::Failure(Status);
  if (Interface == nullptr) return STATUS_OR<PROTOCOL*>::Failure(EFI_NOT_FOUND);
  return static_cast<PROTOCOL*>(Interface);
}

// The interface, or nullptr when the firmware has none: for the optional
// services whose absence is an answer of its own.
template <typename PROTOCOL>
PROTOCOL* LocateOrNull() {
  STATUS_OR<PROTOCOL*> Found = Locate<PROTOCOL>();
  return Found.IsError() ? nullptr : Found.Value();
}
