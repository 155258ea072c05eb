// Events, timers and task priority levels (UEFI 2.10, 7.1), on the firmware's
// one thread. Timers fire, and poll sources run, whenever the firmware waits or
// checks: WaitForEvent, CheckEvent, Stall.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "hostfw/core/clock.h"
#include "hostfw/core/host_services.h"

namespace hostfw {

class EVENTS {
 public:
  explicit EVENTS(CLOCK& Clock);
  EVENTS(const EVENTS&) = delete;
  EVENTS& operator=(const EVENTS&) = delete;
  ~EVENTS();

  EFI_TPL RaiseTpl(EFI_TPL NewTpl);
  void RestoreTpl(EFI_TPL OldTpl);
  EFI_TPL CurrentTpl() const { return Tpl; }

  EFI_STATUS CreateEvent(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction, const void* Context,
                         const EFI_GUID* EventGroup, EFI_EVENT* Event);
  EFI_STATUS SetTimer(EFI_EVENT Event, EFI_TIMER_DELAY Type, UINT64 TriggerTime);
  EFI_STATUS WaitForEvent(UINTN Count, EFI_EVENT* Events, UINTN* Index);
  EFI_STATUS SignalEvent(EFI_EVENT Event);
  EFI_STATUS CloseEvent(EFI_EVENT Event);
  EFI_STATUS CheckEvent(EFI_EVENT Event);
  EFI_STATUS Stall(UINTN Microseconds);
  // Signals every event of the group (InstallConfigurationTable does this).
  void SignalGroup(const EFI_GUID& Group);

  bool IsEvent(EFI_EVENT Event) const;
  size_t LiveEvents() const { return Live.size(); }

  void AddPollSource(POLL_FUNCTION Function, void* Context);
  void RemovePollSource(POLL_FUNCTION Function, void* Context);
  void SetInputSource(INPUT_PENDING_FUNCTION Function, void* Context);
  // Called by CloseEvent so that the handle database drops the event's
  // protocol-notify registrations.
  void SetCloseObserver(std::function<void(EFI_EVENT)> Observer) { CloseObserver = std::move(Observer); }
  // Called when a wait can never end; it does not return in uefi-host.
  void SetExhaustedHandler(std::function<void()> Handler) { Exhausted = std::move(Handler); }

 private:
  struct EVENT {
    UINT32 Type;
    EFI_TPL NotifyTpl;
    EFI_EVENT_NOTIFY NotifyFunction;
    void* Context;
    std::optional<EFI_GUID> Group;
    bool Signaled = false;
    bool Queued = false;
    bool Armed = false;
    uint64_t Deadline = 0;
    uint64_t Period = 0;
  };

  EVENT* Find(EFI_EVENT Event) const;
  void Queue(EVENT* E);
  void SignalOne(EVENT* E);
  void DispatchAbove(EFI_TPL Level);
  void Poll();
  void FireTimers();
  std::optional<uint64_t> NextDeadline() const;
  bool InputPending() const;

  CLOCK& Clock;
  EFI_TPL Tpl = TPL_APPLICATION;
  std::unordered_map<EVENT*, std::unique_ptr<EVENT>> Live;
  // Creation order, so that group signalling and timer firing are repeatable.
  std::vector<EVENT*> Order;
  std::array<std::deque<EVENT*>, TPL_HIGH_LEVEL + 1> Pending;
  std::vector<std::pair<POLL_FUNCTION, void*>> PollSources;
  bool Polling = false;
  INPUT_PENDING_FUNCTION InputFunction = nullptr;
  void* InputContext = nullptr;
  std::function<void(EFI_EVENT)> CloseObserver;
  std::function<void()> Exhausted;
};

}  // namespace hostfw
