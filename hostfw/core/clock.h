// The firmware's monotonic clock. Real time reads the host's monotonic clock;
// virtual time stands still until the firmware waits, and then jumps straight
// to the moment the wait ends, so a five-second stall in a test costs nothing.
#pragma once

#include <cstdint>

namespace hostfw {

class CLOCK {
 public:
  explicit CLOCK(bool Virtual);

  bool IsVirtual() const { return Virtual; }
  // Nanoseconds since the clock was made.
  uint64_t Now() const;
  // Virtual time: moves the clock forward to Deadline (never back). Real time:
  // sleeps until Deadline or for at most MaxSleep nanoseconds, whichever is first.
  void WaitUntil(uint64_t Deadline, uint64_t MaxSleep);

 private:
  bool Virtual;
  uint64_t VirtualNow = 0;
  uint64_t RealStart = 0;
};

}  // namespace hostfw
