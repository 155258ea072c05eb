// Handle numbers: given once, in the firmware's order at first use, never
// handed to another handle when one goes away.
#include "shell/lib/handle_numbers.h"

#include <gtest/gtest.h>

#include "tests/unit/drivers/drivers_fixture.h"

namespace {

using HANDLE_NUMBERS = DRIVERS_TEST;

TEST_F(HANDLE_NUMBERS, FirstUseNumbersTheFirmwaresHandlesInOrder) {
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  ASSERT_EQ(BS()->LocateHandleBuffer(AllHandles, nullptr, nullptr, &Count, &Handles), EFI_SUCCESS);
  for (UINTN I = 0; I < Count; ++I) {
    // Numbers start at 1 while the array starts at 0, so Handles[0] has number 1. That leaves 0
    // free to mean no number, as the checks after the loop rely on.
    EXPECT_EQ(IndexToHandle(I + 1), Handles[I]);
    EXPECT_EQ(HandleToIndex(Handles[I]), I + 1);
  }
  EXPECT_EQ(NextFreeHandleNumber(), Count + 1);
  EXPECT_EQ(IndexToHandle(0), nullptr);
  EXPECT_EQ(IndexToHandle(Count + 1), nullptr);
  EXPECT_EQ(HandleToIndex(nullptr), 0u);
  (void)BS()->FreePool(Handles);
}

// With First numbered n, Second gets n + 1 and Third n + 2, and the next free number is n + 3
// although n is vacant again.
TEST_F(HANDLE_NUMBERS, NumbersStayWhileHandlesComeAndGo) {
  EFI_HANDLE First = NewHandle(TEST_PROTOCOL_GUID);
  const UINTN FirstNumber = HandleToIndex(First);
  ASSERT_NE(FirstNumber, 0u);

  // Made after the table was filled: the next free number, when first met.
  EFI_HANDLE Second = NewHandle(TEST_PROTOCOL_GUID);
  // This must come before HandleToIndex(Second): looking up by number does not take in new
  // handles, while looking up by handle assigns the number.
  EXPECT_EQ(IndexToHandle(FirstNumber + 1), nullptr);
  EXPECT_EQ(HandleToIndex(Second), FirstNumber + 1);

  RemoveHandle(First, TEST_PROTOCOL_GUID);
  EXPECT_EQ(IndexToHandle(FirstNumber), nullptr);
  EXPECT_EQ(HandleToIndex(First), 0u);

  EFI_HANDLE Third = NewHandle(TEST_PROTOCOL_GUID);
  EXPECT_EQ(HandleToIndex(Third), FirstNumber + 2);
  EXPECT_EQ(HandleToIndex(Second), FirstNumber + 1);
  EXPECT_EQ(IndexToHandle(FirstNumber), nullptr);
  EXPECT_EQ(NextFreeHandleNumber(), FirstNumber + 3);

  RemoveHandle(Second, TEST_PROTOCOL_GUID);
  RemoveHandle(Third, TEST_PROTOCOL_GUID);
}

TEST_F(HANDLE_NUMBERS, AHandleGoneBeforeItWasMetGetsNoNumber) {
  // Asking for the next number first fills the table, so the handle made afterwards is not in it.
  // Its stale value must then yield 0 without using up a number.
  const UINTN Before = NextFreeHandleNumber();
  EFI_HANDLE Handle = NewHandle(TEST_PROTOCOL_GUID);
  RemoveHandle(Handle, TEST_PROTOCOL_GUID);
  EXPECT_EQ(HandleToIndex(Handle), 0u);
  EXPECT_EQ(NextFreeHandleNumber(), Before);
}

}  // namespace
