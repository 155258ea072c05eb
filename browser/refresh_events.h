// The event a form's refresh opcodes give the renderer: a timer at the
// shortest interval of the form's questions, and a notification in every
// event group their refresh-id opcodes name, each of which signals it. The
// renderer returns FORM_ACTION_NONE when it fires, and the browser reads the
// values again.
#pragma once

#include "browser/forms/form_set.h"

class REFRESH_EVENTS {
 public:
  REFRESH_EVENTS() = default;
  REFRESH_EVENTS(const REFRESH_EVENTS&) = delete;
  REFRESH_EVENTS& operator=(const REFRESH_EVENTS&) = delete;
  ~REFRESH_EVENTS() { Disarm(); }

  // For the shown questions of Form; nothing when none refreshes.
  void Arm(FORM_SET* FormSet, FORM* Form);
  // The event for DISPLAY_FORM.RefreshEvent, or null.
  EFI_EVENT Event() const { return Timer_; }
  void Disarm();

 private:
  static constexpr UINTN MAX_GROUPS = 8;
  EFI_EVENT Timer_ = nullptr;
  EFI_EVENT Groups_[MAX_GROUPS] = {};
  UINTN GroupCount_ = 0;
};
