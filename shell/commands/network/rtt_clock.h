// The clock ping times replies with: a counter that a 1 ms periodic timer
// advances at TPL_NOTIFY, and the milliseconds one of its ticks really
// lasts, measured against Stall first (a firmware whose timer runs coarser
// than 1 ms ticks less often).
#pragma once

#include "platform/runtime/firmware_event.h"

class RTT_CLOCK {
 public:
  // Measures the period, then starts the counter from 0. EFI_TIMEOUT when the
  // timer did not tick ten times within a second of stalls: a firmware
  // without a periodic timer, where waiting longer would wait for ever.
  EFI_STATUS Start();
  void Stop() { Timer.Close(); }

  UINT32 Ticks() const { return Counter; }
  UINT32 Period() const { return PeriodMs; }
  // Milliseconds from a tick count taken earlier to now (0 if the count
  // went back).
  UINT64 MillisecondsSince(UINT32 Tick) const {
    const UINT32 Now = Counter;
    return Now < Tick ? 0 : static_cast<UINT64>(Now - Tick) * PeriodMs;
  }

 private:
  static void EFIAPI Tick(EFI_EVENT Event, VOID* Context);

  FIRMWARE_EVENT Timer;
  // Advanced by the timer's notify, read between notifies.
  volatile UINT32 Counter = 0;
  UINT32 PeriodMs = 1;
};
