// The real-time clock behind GetTime and SetTime: the host's clock (or, under
// virtual time, a fixed start date moved on by the virtual clock) plus the
// offset SetTime leaves, and the TimeZone and Daylight fields it keeps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hostfw/core/clock.h"
#include "platform/uefi/base.h"

namespace hostfw {

// Virtual-time runs start here unless --time says otherwise.
constexpr const char* VIRTUAL_START_TIME = "2025-01-01T00:00:00";

class RTC {
 public:
  // Start: seconds since 1970 (UTC) that the clock shows now; absent: the
  // host's time, or VIRTUAL_START_TIME under virtual time.
  RTC(const CLOCK& Clock, std::optional<int64_t> Start);

  EFI_STATUS GetTime(EFI_TIME* Time, EFI_TIME_CAPABILITIES* Capabilities) const;
  EFI_STATUS SetTime(const EFI_TIME* Time);

  static bool IsValid(const EFI_TIME& Time);
  // "YYYY-MM-DDTHH:MM:SS" to seconds since 1970.
  static std::optional<int64_t> ParseTime(const std::string& Text);

 private:
  // Nanoseconds since 1970; wide enough for year 9999.
  __int128 NowNanoseconds() const;

  const CLOCK& Clock;
  // Added to the source's reading (host nanoseconds since 1970, or the
  // virtual clock) to give nanoseconds since 1970.
  __int128 Base = 0;
  bool FollowHost;
  INT16 TimeZone = EFI_UNSPECIFIED_TIMEZONE;
  UINT8 Daylight = 0;
};

}  // namespace hostfw
