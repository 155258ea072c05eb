// The typed look-ups and the owned handle buffer over the host firmware: a
// protocol that is there, one that is not, and the buffer that goes with its
// owner (the fixture fails a test that leaks pool memory).
#include "platform/runtime/protocol_lookup.h"

#include <gtest/gtest.h>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/shell.h"

namespace {

using PROTOCOL_LOOKUP_TEST = hostfw::FIRMWARE_TEST;

TEST_F(PROTOCOL_LOOKUP_TEST, FindsWhatTheFirmwareHasAndSaysWhyNot) {
  STATUS_OR<EFI_HII_DATABASE_PROTOCOL*> Database = Locate<EFI_HII_DATABASE_PROTOCOL>();
  ASSERT_FALSE(Database.IsError());
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandlesWith<EFI_HII_DATABASE_PROTOCOL>();
  ASSERT_FALSE(Handles.IsError());
  ASSERT_GE(Handles.Value().Count(), 1u);
  STATUS_OR<EFI_HII_DATABASE_PROTOCOL*> OnHandle = HandleProtocolOf<EFI_HII_DATABASE_PROTOCOL>(Handles.Value()[0]);
  ASSERT_FALSE(OnHandle.IsError());
  EXPECT_EQ(OnHandle.Value(), Database.Value());

  // No shell runs on the bare firmware.
  EXPECT_EQ(Locate<EFI_SHELL_PROTOCOL>().Status(), EFI_NOT_FOUND);
  EXPECT_EQ(LocateOrNull<EFI_SHELL_PROTOCOL>(), nullptr);
  EXPECT_EQ(LocateHandlesWith<EFI_SHELL_PROTOCOL>().Status(), EFI_NOT_FOUND);
  EXPECT_EQ(HandleProtocolOf<EFI_SHELL_PROTOCOL>(Handles.Value()[0]).Status(), EFI_UNSUPPORTED);
}

}  // namespace
