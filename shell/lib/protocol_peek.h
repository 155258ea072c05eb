// Looking at a protocol of a handle without leaving a trace: the handle
// commands show open records, so their own look-ups must not add any.
#pragma once

#include "platform/runtime/firmware.h"

// The interface of Protocol on Handle, or nullptr. The open it takes (get
// mode, the image as agent) is closed again at once; the interface stays
// valid while the protocol stays installed, as any unrecorded look-up.
VOID* PeekProtocol(EFI_HANDLE Handle, const EFI_GUID& Protocol);

template <typename PROTOCOL>
PROTOCOL* PeekProtocol(EFI_HANDLE Handle) {
  return static_cast<PROTOCOL*>(PeekProtocol(Handle, PROTOCOL::GUID));
}
