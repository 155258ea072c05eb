// ping on a firmware whose periodic timer never fires: the command gives up
// with its message instead of waiting for ever, and leaves nothing behind
// (the fixture fails a test that leaks pool memory or leaves protocols, so a
// child left on the interface would show).
#include <gtest/gtest.h>

#include <string>

#include "hostfw/devices/driver_tree.h"
#include "hostfw/testing/firmware_test.h"
#include "shell/commands/network/network1_commands.h"
#include "shell/commands/network/network1_library.h"
#include "shell/lib/library_state.h"
#include "tests/unit/argfmt/shell_doubles.h"

namespace {

constexpr const SHELL_COMMAND_LIBRARY* LIBRARIES[] = {&NETWORK1_COMMAND_LIBRARY};

class PING_WITHOUT_TIMER_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    hostfw::SAMPLE_DATA Data;
    std::string Error;
    Data.Nics.emplace_back();
    ASSERT_TRUE(hostfw::ParseNicSpec("eth0,mac=525400123456,ip=192.0.2.10/24", &Data.Nics.back(), &Error));
    ASSERT_EQ(hostfw::InstallDriverTree(Data), EFI_SUCCESS);
    AcceptLiveState();
    InitializeShellLibrary();
    ConstructCommandLibraries(LIBRARIES);
    // The agent of the command's opens, as the shell's image is.
    gImageHandle = Firmware().Images().FirmwareImage();
    RealSetTimer = BS()->SetTimer;
  }
  void TearDown() override {
    BS()->SetTimer = RealSetTimer;
    gImageHandle = nullptr;
    DestructCommandLibraries(LIBRARIES);
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    FIRMWARE_TEST::TearDown();
  }

  static EFI_STATUS EFIAPI NeverTicks(EFI_EVENT, EFI_TIMER_DELAY, UINT64) { return EFI_SUCCESS; }

  static inline decltype(EFI_BOOT_SERVICES::SetTimer) RealSetTimer = nullptr;
};

TEST_F(PING_WITHOUT_TIMER_TEST, GivesUpWithAMessage) {
  argfmt_test::FAKE_SHELL Shell({u"ping", u"-n", u"1", u"192.0.2.1"});
  BS()->SetTimer = NeverTicks;
  EXPECT_EQ(PING_COMMAND.Handler(gImageHandle, ST()), SHELL_ACCESS_DENIED);
  EXPECT_EQ(Shell.Output(),
            u"Ping 192.0.2.1 16 data bytes.\r\n"
            u"ping: The firmware's timer does not tick: replies cannot be timed.\r\n");
}

}  // namespace
