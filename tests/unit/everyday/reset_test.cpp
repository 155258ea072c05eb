// reset: the kind of reset and the text handed to the firmware with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_library.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/library_state.h"

namespace {

// Runs the reset command with a handler that records each reset request in place of carrying it
// out. SetUp registers the command library and points the shell parameters at this fixture, Run
// fills in the arguments and calls the command, and the tests then read the count and the Last
// fields.
class RESET_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
    ASSERT_EQ(ConstructCommandLibrary(LEVEL2_COMMAND_LIBRARY), EFI_SUCCESS);
    gEfiShellParametersProtocol = &Parameters;
    AcceptLiveState();
    Firmware().SetResetHandler([this](EFI_RESET_TYPE Type, EFI_STATUS Status, UINTN DataSize, const void* Data) {
      ++Resets;
      LastType = Type;
      LastStatus = Status;
      // DataSize is in bytes and the text has two-byte characters. The terminator is part of the
      // data, so "again" arrives as six characters.
      LastData = Data == nullptr ? std::u16string(u"(none)")
                                 : std::u16string(static_cast<const char16_t*>(Data), DataSize / 2);
    });
  }
  void TearDown() override {
    // The command library is taken down before the registry and the base fixture that it was set
    // up on.
    gEfiShellParametersProtocol = nullptr;
    DestructCommandLibrary(LEVEL2_COMMAND_LIBRARY);
    FreeCommandRegistry();
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    hostfw::FIRMWARE_TEST::TearDown();
  }

  SHELL_STATUS Run(std::vector<std::u16string> Arguments) {
    // Argv points into these strings, so they live in the fixture and are in place before their
    // addresses are taken.
    Texts = std::move(Arguments);
    Pointers.clear();
    for (std::u16string& Text : Texts) Pointers.push_back(Text.data());
    Parameters.Argv = Pointers.data();
    Parameters.Argc = Pointers.size();
    return RESET_COMMAND.Handler(nullptr, ST());
  }

  std::vector<std::u16string> Texts;
  std::vector<CHAR16*> Pointers;
  EFI_SHELL_PARAMETERS_PROTOCOL Parameters = {};
  int Resets = 0;
  // This kind and the status below are values no case expects, so a handler that never ran cannot
  // pass for one that did.
  EFI_RESET_TYPE LastType = EfiResetPlatformSpecific;
  EFI_STATUS LastStatus = EFI_ABORTED;
  std::u16string LastData;
};

TEST_F(RESET_TEST, EachOptionChoosesItsKindAndCarriesItsText) {
  const struct {
    std::vector<std::u16string> Arguments;
    EFI_RESET_TYPE Type;
    std::u16string Data;
  } CASES[] = {
      {{u"reset"}, EfiResetCold, u"(none)"},
      {{u"reset", u"-c", u"again"}, EfiResetCold, std::u16string(u"again\0", 6)},
      {{u"reset", u"-w"}, EfiResetWarm, u"(none)"},
      {{u"reset", u"-s", u"bye"}, EfiResetShutdown, std::u16string(u"bye\0", 4)},
  };
  for (const auto& Case : CASES) {
    // The count starts again for each case, so one reset is expected from each run.
    Resets = 0;
    (void)Run(Case.Arguments);
    EXPECT_EQ(Resets, 1);
    EXPECT_EQ(LastType, Case.Type);
    EXPECT_EQ(LastStatus, EFI_SUCCESS);
    EXPECT_EQ(LastData, Case.Data);
  }
}

TEST_F(RESET_TEST, TwoKindsAtOnceAreRefusedWithoutAReset) {
  // The last entry holds no second kind but a stray word, which is refused in the same way.
  for (const auto& Arguments : std::vector<std::vector<std::u16string>>{
           {u"reset", u"-w", u"-s"}, {u"reset", u"-s", u"-c"}, {u"reset", u"-w", u"-c"}, {u"reset", u"now"}}) {
    EXPECT_EQ(Run(Arguments), SHELL_INVALID_PARAMETER);
  }
  EXPECT_EQ(Resets, 0);
}

TEST_F(RESET_TEST, RunningOutOfMemoryIsReportedAndDoesNotReset) {
  // Set just before the run, so that the failure strikes the command and not the fixture's own
  // set-up.
  Firmware().Memory().FailAllocation(1);
  EXPECT_EQ(Run({u"reset", u"-w"}), SHELL_OUT_OF_RESOURCES);
  Firmware().Memory().FailAllocation(0);
  EXPECT_EQ(Resets, 0);
}

}  // namespace
