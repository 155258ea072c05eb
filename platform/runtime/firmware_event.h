// An event of the firmware, owned: closed when the owner goes, so that no
// early return leaves a timer armed or a notify function registered.
#pragma once

#include "platform/runtime/firmware.h"

class FIRMWARE_EVENT {
 public:
  FIRMWARE_EVENT() = default;
  FIRMWARE_EVENT(const FIRMWARE_EVENT&) = delete;
  FIRMWARE_EVENT& operator=(const FIRMWARE_EVENT&) = delete;
  ~FIRMWARE_EVENT() { Close(); }

  // CreateEvent; an event held before is closed first.
  EFI_STATUS Create(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify, void* Context) {
    Close();
    return gBS->CreateEvent(Type, NotifyTpl, Notify, Context, &Event_);
  }
  EFI_EVENT Get() const { return Event_; }
  void Close() {
    if (Event_ != nullptr) (void)gBS->CloseEvent(Event_);
    Event_ = nullptr;
  }

 private:
  EFI_EVENT Event_ = nullptr;
};
