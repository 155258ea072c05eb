// The clock ping times replies with, on the host firmware: it measures how
// long a tick of its 1 ms timer lasts, and gives up, within a bounded wait,
// on a firmware whose periodic timer never fires.
#include "shell/commands/network/rtt_clock.h"

#include <gtest/gtest.h>

#include "hostfw/testing/firmware_test.h"

namespace {

class RTT_CLOCK_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    RealSetTimer = BS()->SetTimer;
  }
  void TearDown() override {
    BS()->SetTimer = RealSetTimer;
    FIRMWARE_TEST::TearDown();
  }
  // Seconds of firmware time.
  double Now() { return static_cast<double>(Firmware().Clock().Now()) / 1e9; }

  static EFI_STATUS EFIAPI NeverTicks(EFI_EVENT, EFI_TIMER_DELAY, UINT64) { return EFI_SUCCESS; }
  // A timer that runs ten times coarser than it is asked to.
  static EFI_STATUS EFIAPI TenTimesSlower(EFI_EVENT Event, EFI_TIMER_DELAY Type, UINT64 Time) {
    return RealSetTimer(Event, Type, Time * 10);
  }

  static inline decltype(EFI_BOOT_SERVICES::SetTimer) RealSetTimer = nullptr;
};

TEST_F(RTT_CLOCK_TEST, CountsMillisecondsFromItsStart) {
  RTT_CLOCK Clock;
  ASSERT_EQ(Clock.Start(), EFI_SUCCESS);
  EXPECT_EQ(Clock.Period(), 1u);
  EXPECT_EQ(Clock.Ticks(), 0u);
  ASSERT_EQ(BS()->Stall(7000), EFI_SUCCESS);
  EXPECT_EQ(Clock.Ticks(), 7u);
  EXPECT_EQ(Clock.MillisecondsSince(2), 5u);
  // A count from the future is no negative time.
  EXPECT_EQ(Clock.MillisecondsSince(9), 0u);
  Clock.Stop();
}

TEST_F(RTT_CLOCK_TEST, ACoarseTimerMakesEachTickWorthMore) {
  BS()->SetTimer = TenTimesSlower;
  RTT_CLOCK Clock;
  ASSERT_EQ(Clock.Start(), EFI_SUCCESS);
  EXPECT_EQ(Clock.Period(), 10u);
  ASSERT_EQ(BS()->Stall(30000), EFI_SUCCESS);
  EXPECT_EQ(Clock.MillisecondsSince(0), 30u);
}

TEST_F(RTT_CLOCK_TEST, GivesUpAfterASecondWhenTheTimerNeverTicks) {
  BS()->SetTimer = NeverTicks;
  const double Before = Now();
  RTT_CLOCK Clock;
  EXPECT_EQ(Clock.Start(), EFI_TIMEOUT);
  EXPECT_NEAR(Now() - Before, 1.0, 0.01);
  // The priority is back where it was.
  EXPECT_EQ(BS()->RaiseTPL(TPL_APPLICATION), TPL_APPLICATION);
}

}  // namespace
