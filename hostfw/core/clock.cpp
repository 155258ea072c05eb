/*
 * Gives elapsed nanoseconds from a source fixed at construction: the host's monotonic clock less
 * its reading at the start, or a counter that only WaitUntil moves.
 */
#include "hostfw/core/clock.h"

#include <ctime>

namespace hostfw {
namespace {

uint64_t HostMonotonic() {
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<uint64_t>(Now.tv_sec) * 1000000000ULL + static_cast<uint64_t>(Now.tv_nsec);
}

}  // namespace

CLOCK::CLOCK(bool Virtual) : Virtual(Virtual), RealStart(HostMonotonic()) {}

uint64_t CLOCK::Now() const { return Virtual ? VirtualNow : HostMonotonic() - RealStart; }

void CLOCK::WaitUntil(uint64_t Deadline, uint64_t MaxSleep) {
  if (Virtual) {
    if (Deadline > VirtualNow) VirtualNow = Deadline;
    return;
  }
  uint64_t Current = Now();
  if (Deadline <= Current) return;
  uint64_t Sleep = Deadline - Current;
  // A capped sleep ends before Deadline, so a caller that needs the whole wait must call again.
  if (Sleep > MaxSleep) Sleep = MaxSleep;
  timespec Request{static_cast<time_t>(Sleep / 1000000000ULL), static_cast<long>(Sleep % 1000000000ULL)};
  nanosleep(&Request, nullptr);
}

}  // namespace hostfw
