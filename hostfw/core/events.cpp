#include "hostfw/core/events.h"

#include <algorithm>

namespace hostfw {
namespace {

// A periodic timer of period 0 fires on every tick of this length.
constexpr uint64_t TICK_NS = 10'000'000;
// How long a real-time wait sleeps between polls of the input sources.
constexpr uint64_t REAL_POLL_NS = 5'000'000;
// A wait with no input to come, and only timers that are not among the
// events waited for, is given up after this long: periodic timers (a screen
// refresh) would otherwise keep a finished scripted run alive for ever. A
// timeout longer than this that signals the wait through a notify is cut short.
constexpr uint64_t HOPELESS_WAIT_NS = 300ULL * 1'000'000'000ULL;
// Each CheckEvent that finds nothing moves virtual time by this much, so that
// an image polling a timer in a loop still sees it expire.
constexpr uint64_t CHECK_QUANTUM_NS = 1'000;

constexpr UINT32 KNOWN_TYPE_BITS = EVT_TIMER | EVT_RUNTIME | EVT_NOTIFY_WAIT | EVT_NOTIFY_SIGNAL | 0x3;

}  // namespace

EVENTS::EVENTS(CLOCK& Clock) : Clock(Clock) {}

EVENTS::~EVENTS() = default;

EVENTS::EVENT* EVENTS::Find(EFI_EVENT Event) const {
  auto It = Live.find(static_cast<EVENT*>(Event));
  return It == Live.end() ? nullptr : It->second.get();
}

bool EVENTS::IsEvent(EFI_EVENT Event) const { return Find(Event) != nullptr; }

EFI_TPL EVENTS::RaiseTpl(EFI_TPL NewTpl) {
  EFI_TPL Old = Tpl;
  // Lowering through RaiseTPL is a caller bug (UEFI 2.10, 7.1.8); keeping the
  // level unchanged is the harmless answer.
  if (NewTpl > Old) Tpl = NewTpl > TPL_HIGH_LEVEL ? TPL_HIGH_LEVEL : NewTpl;
  return Old;
}

void EVENTS::RestoreTpl(EFI_TPL OldTpl) {
  if (OldTpl > Tpl) return;
  DispatchAbove(OldTpl);
  Tpl = OldTpl;
}

void EVENTS::DispatchAbove(EFI_TPL Level) {
  // As on real firmware: the highest pending level first, each notify running
  // at its own TPL, until nothing above Level remains.
  for (;;) {
    EFI_TPL Highest = 0;
    for (EFI_TPL L = TPL_HIGH_LEVEL; L > Level; --L) {
      if (!Pending[L].empty()) {
        Highest = L;
        break;
      }
    }
    if (Highest == 0) break;
    EVENT* E = Pending[Highest].front();
    Pending[Highest].pop_front();
    E->Queued = false;
    // A notify-signal event's signalled state is consumed by its notify.
    if (E->Type & EVT_NOTIFY_SIGNAL) E->Signaled = false;
    EFI_TPL Saved = Tpl;
    Tpl = Highest;
    // The notify may close its own event; E is not touched after the call.
    E->NotifyFunction(E, E->Context);
    Tpl = Saved;
  }
}

void EVENTS::Queue(EVENT* E) {
  if (E->Queued) return;
  E->Queued = true;
  Pending[E->NotifyTpl].push_back(E);
}

EFI_STATUS EVENTS::CreateEvent(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction,
                               const void* Context, const EFI_GUID* EventGroup, EFI_EVENT* Event) {
  if (Event == nullptr) return EFI_INVALID_PARAMETER;
  if ((Type & ~KNOWN_TYPE_BITS) != 0) return EFI_INVALID_PARAMETER;
  bool Wait = (Type & EVT_NOTIFY_WAIT) != 0;
  bool Signal = (Type & EVT_NOTIFY_SIGNAL) != 0;
  if (Wait && Signal) return EFI_INVALID_PARAMETER;
  if ((Type & 0x3) != 0 && !Signal) return EFI_INVALID_PARAMETER;
  std::optional<EFI_GUID> Group;
  // The two special signal types name event groups of their own.
  constexpr EFI_GUID EXIT_BOOT_SERVICES_GROUP = {0x27abf055, 0xb1b8, 0x4c26, {0x80, 0x48, 0x74, 0x8f, 0x37, 0xba, 0xa2, 0xdf}};
  constexpr EFI_GUID VIRTUAL_ADDRESS_CHANGE_GROUP = {0x13fa7698, 0xc831, 0x49c7, {0x87, 0xea, 0x8f, 0x43, 0xfc, 0xc2, 0x51, 0x96}};
  if (Type == EVT_SIGNAL_EXIT_BOOT_SERVICES || Type == EVT_SIGNAL_VIRTUAL_ADDRESS_CHANGE) {
    if (EventGroup != nullptr) return EFI_INVALID_PARAMETER;
    Group = Type == EVT_SIGNAL_EXIT_BOOT_SERVICES ? EXIT_BOOT_SERVICES_GROUP : VIRTUAL_ADDRESS_CHANGE_GROUP;
  } else if (EventGroup != nullptr) {
    Group = *EventGroup;
  }
  if (Wait || Signal) {
    if (NotifyFunction == nullptr) return EFI_INVALID_PARAMETER;
    if (NotifyTpl <= TPL_APPLICATION || NotifyTpl > TPL_HIGH_LEVEL) return EFI_INVALID_PARAMETER;
  }
  auto Owned = std::make_unique<EVENT>();
  EVENT* E = Owned.get();
  E->Type = Type;
  E->NotifyTpl = NotifyTpl;
  E->NotifyFunction = (Wait || Signal) ? NotifyFunction : nullptr;
  E->Context = const_cast<void*>(Context);
  E->Group = Group;
  Live.emplace(E, std::move(Owned));
  Order.push_back(E);
  *Event = E;
  return EFI_SUCCESS;
}

EFI_STATUS EVENTS::SetTimer(EFI_EVENT Event, EFI_TIMER_DELAY Type, UINT64 TriggerTime) {
  EVENT* E = Find(Event);
  if (E == nullptr || (E->Type & EVT_TIMER) == 0) return EFI_INVALID_PARAMETER;
  if (Type > TimerRelative) return EFI_INVALID_PARAMETER;
  if (Type == TimerCancel) {
    E->Armed = false;
    return EFI_SUCCESS;
  }
  // 100 ns units; saturate rather than wrap on absurd values.
  uint64_t Delay = TriggerTime > UINT64_MAX / 200 ? UINT64_MAX / 2 : TriggerTime * 100;
  E->Armed = true;
  E->Period = Type == TimerPeriodic ? (Delay == 0 ? TICK_NS : Delay) : 0;
  E->Deadline = Clock.Now() + (Type == TimerPeriodic ? E->Period : Delay);
  return EFI_SUCCESS;
}

void EVENTS::SignalOne(EVENT* E) {
  if (E->Signaled) return;
  E->Signaled = true;
  if (E->Type & EVT_NOTIFY_SIGNAL) Queue(E);
}

EFI_STATUS EVENTS::SignalEvent(EFI_EVENT Event) {
  EVENT* E = Find(Event);
  if (E == nullptr) return EFI_INVALID_PARAMETER;
  if (E->Group) {
    EFI_GUID Group = *E->Group;
    for (EVENT* Member : Order)
      if (Member->Group && *Member->Group == Group) SignalOne(Member);
  } else {
    SignalOne(E);
  }
  DispatchAbove(Tpl);
  return EFI_SUCCESS;
}

void EVENTS::SignalGroup(const EFI_GUID& Group) {
  for (EVENT* Member : Order)
    if (Member->Group && *Member->Group == Group) SignalOne(Member);
  DispatchAbove(Tpl);
}

EFI_STATUS EVENTS::CloseEvent(EFI_EVENT Event) {
  EVENT* E = Find(Event);
  if (E == nullptr) return EFI_INVALID_PARAMETER;
  if (E->Queued) {
    auto& Q = Pending[E->NotifyTpl];
    Q.erase(std::remove(Q.begin(), Q.end(), E), Q.end());
  }
  Order.erase(std::remove(Order.begin(), Order.end(), E), Order.end());
  Live.erase(E);
  if (CloseObserver) CloseObserver(Event);
  return EFI_SUCCESS;
}

void EVENTS::Poll() {
  // A notify run from inside a poll may check events again; the sources are
  // not entered twice.
  if (Polling) return;
  Polling = true;
  // A source may add or remove sources; walk a copy and skip the removed.
  auto Sources = PollSources;
  for (auto& Source : Sources)
    if (std::find(PollSources.begin(), PollSources.end(), Source) != PollSources.end()) Source.first(Source.second);
  Polling = false;
}

void EVENTS::FireTimers() {
  uint64_t Now = Clock.Now();
  std::vector<EVENT*> Due;
  for (EVENT* E : Order)
    if (E->Armed && E->Deadline <= Now) Due.push_back(E);
  std::stable_sort(Due.begin(), Due.end(), [](EVENT* A, EVENT* B) { return A->Deadline < B->Deadline; });
  for (EVENT* E : Due) {
    if (E->Period != 0) {
      E->Deadline += E->Period;
      if (E->Deadline <= Now) E->Deadline = Now + E->Period;
    } else {
      E->Armed = false;
    }
    SignalOne(E);
  }
  if (!Due.empty()) DispatchAbove(Tpl);
}

std::optional<uint64_t> EVENTS::NextDeadline() const {
  std::optional<uint64_t> Next;
  for (EVENT* E : Order)
    if (E->Armed && (!Next || E->Deadline < *Next)) Next = E->Deadline;
  return Next;
}

bool EVENTS::InputPending() const { return InputFunction != nullptr && InputFunction(InputContext); }

EFI_STATUS EVENTS::CheckEvent(EFI_EVENT Event) {
  EVENT* E = Find(Event);
  if (E == nullptr || (E->Type & EVT_NOTIFY_SIGNAL)) return EFI_INVALID_PARAMETER;
  Poll();
  FireTimers();
  // The poll or a timer notify may have closed the event.
  E = Find(Event);
  if (E == nullptr) return EFI_INVALID_PARAMETER;
  if (!E->Signaled && (E->Type & EVT_NOTIFY_WAIT)) {
    Queue(E);
    DispatchAbove(Tpl);
    E = Find(Event);
    if (E == nullptr) return EFI_INVALID_PARAMETER;
  }
  if (E->Signaled) {
    E->Signaled = false;
    return EFI_SUCCESS;
  }
  if (Clock.IsVirtual()) Clock.WaitUntil(Clock.Now() + CHECK_QUANTUM_NS, 0);
  return EFI_NOT_READY;
}

EFI_STATUS EVENTS::WaitForEvent(UINTN Count, EFI_EVENT* Events, UINTN* Index) {
  if (Count == 0 || Events == nullptr || Index == nullptr) return EFI_INVALID_PARAMETER;
  if (Tpl != TPL_APPLICATION) return EFI_UNSUPPORTED;
  // An event with no type can only be signalled, never waited for: U-Boot
  // refuses the wait, and so does this firmware, so that the host catches it.
  for (UINTN I = 0; I < Count; ++I) {
    EVENT* E = Find(Events[I]);
    if (E != nullptr && E->Type == 0) {
      *Index = I;
      return EFI_INVALID_PARAMETER;
    }
  }
  uint64_t Start = Clock.Now();
  for (;;) {
    for (UINTN I = 0; I < Count; ++I) {
      EFI_STATUS Status = CheckEvent(Events[I]);
      if (Status != EFI_NOT_READY) {
        *Index = I;
        return Status;
      }
    }
    bool Input = InputPending();
    std::optional<uint64_t> Next = NextDeadline();
    bool WaitedTimerArmed = false;
    for (UINTN I = 0; I < Count; ++I) {
      EVENT* E = Find(Events[I]);
      if (E != nullptr && E->Armed) WaitedTimerArmed = true;
    }
    if (!Input && (!Next || (!WaitedTimerArmed && Clock.Now() - Start > HOPELESS_WAIT_NS))) {
      if (Exhausted) Exhausted();
      return EFI_NOT_READY;
    }
    uint64_t Now = Clock.Now();
    if (Clock.IsVirtual()) {
      // Input still to come is delivered by the next poll; only a timer moves time.
      uint64_t Target = Input ? Now + TICK_NS : *Next;
      if (Next && *Next < Target) Target = *Next;
      Clock.WaitUntil(Target, 0);
    } else {
      Clock.WaitUntil(Next ? *Next : Now + REAL_POLL_NS, REAL_POLL_NS);
    }
  }
}

EFI_STATUS EVENTS::Stall(UINTN Microseconds) {
  uint64_t Delay = Microseconds > UINT64_MAX / 2000 ? UINT64_MAX / 2 : static_cast<uint64_t>(Microseconds) * 1000;
  uint64_t Deadline = Clock.Now() + Delay;
  for (;;) {
    Poll();
    FireTimers();
    uint64_t Now = Clock.Now();
    if (Now >= Deadline) return EFI_SUCCESS;
    std::optional<uint64_t> Next = NextDeadline();
    uint64_t Target = Next && *Next > Now && *Next < Deadline ? *Next : Deadline;
    Clock.WaitUntil(Target, REAL_POLL_NS);
  }
}

void EVENTS::AddPollSource(POLL_FUNCTION Function, void* Context) { PollSources.emplace_back(Function, Context); }

void EVENTS::RemovePollSource(POLL_FUNCTION Function, void* Context) {
  auto Match = [&](const std::pair<POLL_FUNCTION, void*>& S) { return S.first == Function && S.second == Context; };
  PollSources.erase(std::remove_if(PollSources.begin(), PollSources.end(), Match), PollSources.end());
}

void EVENTS::SetInputSource(INPUT_PENDING_FUNCTION Function, void* Context) {
  InputFunction = Function;
  InputContext = Context;
}

}  // namespace hostfw
