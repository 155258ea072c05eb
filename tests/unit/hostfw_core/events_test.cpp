#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"

namespace hostfw {
namespace {

struct NOTES {
  std::vector<std::string> Log;
  EFI_BOOT_SERVICES* BS;
};

void EFIAPI Note(EFI_EVENT, void* Context) {
  // Records the TPL the notify runs at.
  auto* Entry = static_cast<std::pair<NOTES*, const char*>*>(Context);
  EFI_TPL Level = Entry->first->BS->RaiseTPL(TPL_HIGH_LEVEL);
  Entry->first->BS->RestoreTPL(Level);
  Entry->first->Log.push_back(std::string(Entry->second) + "@" + std::to_string(Level));
}

void EFIAPI CountOnly(EFI_EVENT, void* Context) { ++*static_cast<int*>(Context); }

class EVENTS_TEST : public FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    Notes.BS = BS();
  }
  EFI_EVENT Make(UINT32 Type, EFI_TPL Tpl, const char* Name) {
    Contexts.push_back(std::make_unique<std::pair<NOTES*, const char*>>(&Notes, Name));
    EFI_EVENT Event = nullptr;
    EXPECT_EQ(BS()->CreateEvent(Type, Tpl, Note, Contexts.back().get(), &Event), EFI_SUCCESS);
    return Event;
  }
  NOTES Notes;
  std::vector<std::unique_ptr<std::pair<NOTES*, const char*>>> Contexts;
};

TEST_F(EVENTS_TEST, CreateEventValidatesTypeAndTpl) {
  EFI_EVENT Event = nullptr;
  EXPECT_EQ(BS()->CreateEvent(EVT_NOTIFY_SIGNAL | EVT_NOTIFY_WAIT, TPL_CALLBACK, Note, nullptr, &Event),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, nullptr, nullptr, &Event), EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_APPLICATION, Note, nullptr, &Event), EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->CreateEvent(0x1000, 0, nullptr, nullptr, &Event), EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->CreateEvent(0, 0, nullptr, nullptr, nullptr), EFI_INVALID_PARAMETER);
  ASSERT_EQ(BS()->CreateEvent(0, 0, nullptr, nullptr, &Event), EFI_SUCCESS);
  EXPECT_EQ(BS()->SetTimer(Event, TimerRelative, 10), EFI_INVALID_PARAMETER);  // not a timer event
  EXPECT_EQ(BS()->CloseEvent(Event), EFI_SUCCESS);
  EXPECT_EQ(BS()->CloseEvent(Event), EFI_INVALID_PARAMETER);
}

TEST_F(EVENTS_TEST, NotifiesRunByTplWhenTheLevelDrops) {
  EFI_EVENT Callback = Make(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, "callback");
  EFI_EVENT Notify = Make(EVT_NOTIFY_SIGNAL, TPL_NOTIFY, "notify");
  // At the application level a signal runs its notify at once, at its own TPL.
  ASSERT_EQ(BS()->SignalEvent(Callback), EFI_SUCCESS);
  EXPECT_EQ(Notes.Log, (std::vector<std::string>{"callback@8"}));
  Notes.Log.clear();

  EFI_TPL Old = BS()->RaiseTPL(TPL_HIGH_LEVEL);
  EXPECT_EQ(Old, TPL_APPLICATION);
  ASSERT_EQ(BS()->SignalEvent(Callback), EFI_SUCCESS);
  ASSERT_EQ(BS()->SignalEvent(Notify), EFI_SUCCESS);
  ASSERT_EQ(BS()->SignalEvent(Notify), EFI_SUCCESS);  // already signalled: one notify
  EXPECT_TRUE(Notes.Log.empty());
  BS()->RestoreTPL(Old);
  EXPECT_EQ(Notes.Log, (std::vector<std::string>{"notify@16", "callback@8"}));
  EXPECT_EQ(BS()->CheckEvent(Notify), EFI_INVALID_PARAMETER);  // notify-signal events cannot be checked

  EXPECT_EQ(BS()->CloseEvent(Callback), EFI_SUCCESS);
  EXPECT_EQ(BS()->CloseEvent(Notify), EFI_SUCCESS);
}

TEST_F(EVENTS_TEST, CheckEventClearsAndRunsTheWaitNotify) {
  EFI_EVENT Wait = Make(EVT_NOTIFY_WAIT, TPL_CALLBACK, "wait");
  EXPECT_EQ(BS()->CheckEvent(Wait), EFI_NOT_READY);
  EXPECT_EQ(Notes.Log, (std::vector<std::string>{"wait@8"}));  // the notify runs on each check
  ASSERT_EQ(BS()->SignalEvent(Wait), EFI_SUCCESS);
  Notes.Log.clear();
  EXPECT_EQ(BS()->CheckEvent(Wait), EFI_SUCCESS);
  EXPECT_TRUE(Notes.Log.empty());  // already signalled: no notify needed
  EXPECT_EQ(BS()->CheckEvent(Wait), EFI_NOT_READY);  // the check cleared it
  EXPECT_EQ(BS()->CloseEvent(Wait), EFI_SUCCESS);
}

TEST_F(EVENTS_TEST, EventGroupsSignalTogether) {
  constexpr EFI_GUID GROUP = {0x6a6a6a6a, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  int Count = 0;
  EFI_EVENT First = nullptr, Second = nullptr, Alone = nullptr;
  ASSERT_EQ(BS()->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CountOnly, &Count, &GROUP, &First), EFI_SUCCESS);
  ASSERT_EQ(BS()->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CountOnly, &Count, &GROUP, &Second), EFI_SUCCESS);
  ASSERT_EQ(BS()->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CountOnly, &Count, &Alone), EFI_SUCCESS);
  ASSERT_EQ(BS()->SignalEvent(Second), EFI_SUCCESS);
  EXPECT_EQ(Count, 2);
  // Installing a configuration table signals the group of its GUID.
  int Table = 0;
  ASSERT_EQ(BS()->InstallConfigurationTable(&GROUP, &Table), EFI_SUCCESS);
  EXPECT_EQ(Count, 4);
  EXPECT_EQ(ST()->NumberOfTableEntries, 1u);
  ASSERT_EQ(BS()->InstallConfigurationTable(&GROUP, nullptr), EFI_SUCCESS);
  EXPECT_EQ(ST()->NumberOfTableEntries, 0u);
  EXPECT_EQ(BS()->InstallConfigurationTable(&GROUP, nullptr), EFI_NOT_FOUND);
  for (EFI_EVENT E : {First, Second, Alone}) EXPECT_EQ(BS()->CloseEvent(E), EFI_SUCCESS);
}

TEST_F(EVENTS_TEST, TimersRunOnVirtualTime) {
  ASSERT_TRUE(IsVirtualTime());
  int Ticks = 0;
  EFI_EVENT Periodic = nullptr, Once = nullptr;
  ASSERT_EQ(BS()->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CountOnly, &Ticks, &Periodic), EFI_SUCCESS);
  ASSERT_EQ(BS()->CreateEvent(EVT_TIMER, 0, nullptr, nullptr, &Once), EFI_SUCCESS);
  ASSERT_EQ(BS()->SetTimer(Periodic, TimerPeriodic, 1'000'000), EFI_SUCCESS);  // 100 ms
  ASSERT_EQ(BS()->SetTimer(Once, TimerRelative, 25'000'000), EFI_SUCCESS);     // 2.5 s

  UINT64 Start = NowNanoseconds();
  UINTN Index = 99;
  ASSERT_EQ(BS()->WaitForEvent(1, &Once, &Index), EFI_SUCCESS);
  EXPECT_EQ(Index, 0u);
  EXPECT_EQ(NowNanoseconds() - Start, 2'500'000'000u);  // the clock jumped straight to the deadline
  EXPECT_EQ(Ticks, 25);
  EXPECT_EQ(BS()->CheckEvent(Once), EFI_NOT_READY);  // a one-shot timer fires once

  // A five-second stall costs no wall time and lets the periodic timer run.
  ASSERT_EQ(BS()->Stall(5'000'000), EFI_SUCCESS);
  EXPECT_EQ(Ticks, 75);
  ASSERT_EQ(BS()->SetTimer(Periodic, TimerCancel, 0), EFI_SUCCESS);
  ASSERT_EQ(BS()->Stall(1'000'000), EFI_SUCCESS);
  EXPECT_EQ(Ticks, 75);

  // WaitForEvent wants the application level, no notify-signal events and,
  // as U-Boot does, no event without a type: such a one is only signalled.
  EXPECT_EQ(BS()->WaitForEvent(1, &Periodic, &Index), EFI_INVALID_PARAMETER);
  EFI_EVENT Plain = nullptr;
  ASSERT_EQ(BS()->CreateEvent(0, 0, nullptr, nullptr, &Plain), EFI_SUCCESS);
  EFI_EVENT Both[2] = {Once, Plain};
  Index = 99;
  EXPECT_EQ(BS()->WaitForEvent(2, Both, &Index), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Index, 1u);
  ASSERT_EQ(BS()->SignalEvent(Plain), EFI_SUCCESS);
  EXPECT_EQ(BS()->CheckEvent(Plain), EFI_SUCCESS);
  EXPECT_EQ(BS()->CloseEvent(Plain), EFI_SUCCESS);
  EFI_TPL Old = BS()->RaiseTPL(TPL_CALLBACK);
  EXPECT_EQ(BS()->WaitForEvent(1, &Once, &Index), EFI_UNSUPPORTED);
  BS()->RestoreTPL(Old);
  EXPECT_EQ(BS()->CloseEvent(Periodic), EFI_SUCCESS);
  EXPECT_EQ(BS()->CloseEvent(Once), EFI_SUCCESS);
}

TEST_F(EVENTS_TEST, AWaitThatNothingCanEndEndsTheRun) {
  // A wait event whose notify never finds what it waits for.
  int Checks = 0;
  EFI_EVENT Never = nullptr;
  ASSERT_EQ(BS()->CreateEvent(EVT_NOTIFY_WAIT, TPL_CALLBACK, CountOnly, &Checks, &Never), EFI_SUCCESS);
  int Code = RunUntilEnd([&] {
    UINTN Index = 0;
    (void)BS()->WaitForEvent(1, &Never, &Index);
  });
  EXPECT_EQ(Code, HOST_EXIT_INPUT_EXHAUSTED);

  // A periodic timer that is not waited for does not keep the run alive for
  // ever: five minutes of its time, and the run ends.
  int Ticks = 0;
  EFI_EVENT Refresh = nullptr;
  ASSERT_EQ(BS()->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CountOnly, &Ticks, &Refresh), EFI_SUCCESS);
  ASSERT_EQ(BS()->SetTimer(Refresh, TimerPeriodic, 10'000'000), EFI_SUCCESS);  // 1 s
  Code = RunUntilEnd([&] {
    UINTN Index = 0;
    (void)BS()->WaitForEvent(1, &Never, &Index);
  });
  EXPECT_EQ(Code, HOST_EXIT_INPUT_EXHAUSTED);
  EXPECT_GE(Ticks, 300);
  EXPECT_LE(Ticks, 301);
  EXPECT_EQ(BS()->CloseEvent(Refresh), EFI_SUCCESS);
  EXPECT_EQ(BS()->CloseEvent(Never), EFI_SUCCESS);
}

}  // namespace
}  // namespace hostfw
