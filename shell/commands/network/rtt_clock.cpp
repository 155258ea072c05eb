#include "shell/commands/network/rtt_clock.h"

#include "platform/runtime/status_or.h"

namespace {

constexpr UINT64 ONE_MILLISECOND_100NS = 10'000;
constexpr UINT32 CALIBRATION_TICKS = 10;
// Ten ticks of a timer that runs at up to 100 ms fit in this many 1 ms stalls.
constexpr UINT32 MAX_CALIBRATION_STALLS = 1000;

}  // namespace

void EFIAPI RTT_CLOCK::Tick(EFI_EVENT, VOID* Context) {
  auto* Count = static_cast<volatile UINT32*>(Context);
  *Count = *Count + 1;
}

EFI_STATUS RTT_CLOCK::Start() {
  volatile UINT32 Calibration = 0;
  FIRMWARE_EVENT Counting;
  TRY_STATUS(Counting.Create(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_NOTIFY, Tick, const_cast<UINT32*>(&Calibration)));
  TRY_STATUS(gBS->SetTimer(Counting.Get(), TimerPeriodic, ONE_MILLISECOND_100NS));
  // Above the callbacks, so that only the timer runs between the stalls.
  const EFI_TPL Old = gBS->RaiseTPL(TPL_CALLBACK);
  UINT32 Stalls = 0;
  while (Calibration < CALIBRATION_TICKS && Stalls < MAX_CALIBRATION_STALLS) {
    (void)gBS->Stall(1000);
    ++Stalls;
  }
  gBS->RestoreTPL(Old);
  const UINT32 Ticks = Calibration;
  Counting.Close();
  if (Ticks < CALIBRATION_TICKS) return EFI_TIMEOUT;
  PeriodMs = Stalls < Ticks ? 1 : Stalls / Ticks;
  Counter = 0;
  TRY_STATUS(Timer.Create(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_NOTIFY, Tick, const_cast<UINT32*>(&Counter)));
  return gBS->SetTimer(Timer.Get(), TimerPeriodic, ONE_MILLISECOND_100NS);
}
