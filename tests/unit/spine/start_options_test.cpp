/*
 * Runs ParseStartOptions over a table of argument lists and compares the flags, the startup delay,
 * and the file name and options it hands back. Each row is turned into an argument array, parsed
 * and checked, and the parsed options are then released with FreeStartOptions. A row expected to
 * fail is checked only for its status and the argument that was blamed.
 */
#include "shell/core/start_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "shell/lib/library_state.h"

namespace {

// One row of the table. The texts are the expected strings after quoting, with "(null)" standing
// for a pointer that was not set.
struct START_CASE {
  std::vector<std::u16string> Arguments;
  EFI_STATUS Status;
  UINT32 Flags;
  UINTN Delay;
  std::u16string FileName;
  std::u16string FileOptions;
};

std::u16string Text(const CHAR16* Value) { return Value == nullptr ? u"(null)" : std::u16string(Value); }

class START_OPTIONS_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
  }
};

TEST_F(START_OPTIONS_TEST, ParsesTheOptionTable) {
  // The delay is 5 unless changed. "-delay soon" sets the flag but keeps 5, and "soon" becomes the
  // file to run; "-nointerrupt" brings a delay of 3 down to 0. A file name also sets
  // START_OPTION_NO_STARTUP, and whatever follows it belongs to the file, so "-nomap" after "my
  // script.nsh" sets no flag. Words with a space come back in quotes.
  const std::vector<START_CASE> Cases = {
      {{u"Shell.efi"}, EFI_SUCCESS, 0, 5, u"(null)", u"(null)"},
      {{u"Shell.efi", u"-DELAY", u"2"}, EFI_SUCCESS, START_OPTION_DELAY, 2, u"(null)", u"(null)"},
      {{u"Shell.efi", u"-delay", u":7"}, EFI_SUCCESS, START_OPTION_DELAY, 7, u"(null)", u"(null)"},
      {{u"Shell.efi", u"-delay", u"soon"},
       EFI_SUCCESS,
       START_OPTION_DELAY | START_OPTION_NO_STARTUP,
       5,
       u"soon",
       u"(null)"},
      {{u"Shell.efi", u"-delay", u"3", u"-nointerrupt"},
       EFI_SUCCESS,
       START_OPTION_DELAY | START_OPTION_NO_INTERRUPT,
       0,
       u"(null)",
       u"(null)"},
      {{u"Shell.efi", u"-NoMap", u"-nostartup", u"-exit"},
       EFI_SUCCESS,
       START_OPTION_NO_MAP | START_OPTION_NO_STARTUP | START_OPTION_EXIT,
       5,
       u"(null)",
       u"(null)"},
      {{u"Shell.efi", u"script.nsh", u"a", u"b c"},
       EFI_SUCCESS,
       START_OPTION_NO_STARTUP,
       5,
       u"script.nsh",
       u"a \"b c\""},
      {{u"Shell.efi", u"my script.nsh", u"-nomap"},
       EFI_SUCCESS,
       START_OPTION_NO_STARTUP,
       5,
       u"\"my script.nsh\"",
       u"-nomap"},
      {{u"Shell.efi", u"-startup", u"x.nsh"},
       EFI_SUCCESS,
       START_OPTION_STARTUP | START_OPTION_NO_STARTUP,
       5,
       u"x.nsh",
       u"(null)"},
      {{u"Shell.efi", u"-nomap", u"-x"}, EFI_INVALID_PARAMETER, 0, 5, u"(null)", u"(null)"},
  };
  for (const auto& Case : Cases) {
    std::vector<CHAR16*> Argv;
    // The pointers lead into the table's own strings, which outlive the parse.
    for (const auto& Argument : Case.Arguments) Argv.push_back(const_cast<CHAR16*>(Argument.c_str()));
    SHELL_START_OPTIONS Options;
    const CHAR16* Bad = nullptr;
    const EFI_STATUS Status = ParseStartOptions(Argv.size(), Argv.data(), &Options, &Bad);
    const std::u16string Line = Case.Arguments.back();
    EXPECT_EQ(Status, Case.Status) << "case ending " << std::string(Line.begin(), Line.end());
    if (EFI_ERROR(Status)) {
      // The blamed argument is fixed here, so a further failing row would have to fail on "-x" as
      // well.
      EXPECT_EQ(Text(Bad), u"-x");
      continue;
    }
    EXPECT_EQ(Options.Flags, Case.Flags);
    EXPECT_EQ(Options.StartupDelay, Case.Delay);
    EXPECT_EQ(Text(Options.FileName), Case.FileName);
    EXPECT_EQ(Text(Options.FileOptions), Case.FileOptions);
    FreeStartOptions(&Options);
  }
}

}  // namespace
