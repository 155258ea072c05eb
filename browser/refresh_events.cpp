/*
 * Gives a form one event that fires when its values should be read again. Arm creates the timer
 * and ties the refresh groups to it, and Disarm closes them.
 */
#include "browser/refresh_events.h"

#include "browser/display_builder.h"
#include "platform/runtime/firmware.h"

namespace {

// Seconds to the timer's 100 ns units.
constexpr UINT64 TICKS_PER_SECOND = 10000000;

void EFIAPI SignalRefresh(EFI_EVENT, VOID* Timer) { (void)gBS->SignalEvent(static_cast<EFI_EVENT>(Timer)); }

}  // namespace

// Expects a disarmed object, since Timer_ is overwritten and groups are appended.
void REFRESH_EVENTS::Arm(FORM_SET* FormSet, FORM* Form) {
  UINT8 Interval = 0;
  // Kept apart from Interval because a refresh group alone needs the event but no period.
  bool Any = false;
  ForEachStatement(&Form->Statements, [&](STATEMENT* Statement) {
    if (!Statement->IsQuestion || !IsShown(FormSet, Statement)) return;
    if (Statement->RefreshInterval != 0 && (Interval == 0 || Statement->RefreshInterval < Interval)) {
      Interval = Statement->RefreshInterval;
    }
    Any = Any || Statement->RefreshInterval != 0 || Statement->HasRefreshGroup;
  });
  if (!Any) return;
  // A timer event can be waited on whether or not it is armed; the groups'
  // notifications signal it.
  if (EFI_ERROR(gBS->CreateEvent(EVT_TIMER, 0, nullptr, nullptr, &Timer_))) {
    Timer_ = nullptr;
    return;
  }
  // Intervals of 3 and 5 seconds give a period of 3 seconds, or 30000000 units.
  if (Interval != 0) (void)gBS->SetTimer(Timer_, TimerPeriodic, Interval * TICKS_PER_SECOND);
  ForEachStatement(&Form->Statements, [&](STATEMENT* Statement) {
    if (!Statement->HasRefreshGroup || !IsShown(FormSet, Statement) || GroupCount_ == MAX_GROUPS) return;
    EFI_EVENT Group = nullptr;
    if (!EFI_ERROR(gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, SignalRefresh, Timer_,
                                      &Statement->RefreshGroup, &Group))) {
      Groups_[GroupCount_++] = Group;
    }
  });
}

void REFRESH_EVENTS::Disarm() {
  // The groups' notifications signal Timer_, so they are closed before it.
  for (UINTN I = 0; I < GroupCount_; ++I) (void)gBS->CloseEvent(Groups_[I]);
  GroupCount_ = 0;
  if (Timer_ != nullptr) (void)gBS->CloseEvent(Timer_);
  Timer_ = nullptr;
}
