/*
 * Runs the handlers of exit, shift, stall and goto directly and checks their status, messages and
 * effect on shared shell state. Run publishes the arguments through the global parameters
 * protocol, where a handler looks for them, and then calls it. Commands that depend on a running
 * script get one from PushRunningScript. Exit requests and the script stack outlive a single call,
 * so tests reset the request between cases and TearDown clears both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_library.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/script_stack.h"
#include "tests/unit/cmdline/test_text.h"

namespace {

// The commands run on arguments put in a parameters protocol of the test's
// own, with the level-1 package registered for their messages.
class FLOW_COMMANDS_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
    ASSERT_EQ(ConstructCommandLibrary(LEVEL1_COMMAND_LIBRARY), EFI_SUCCESS);
    gEfiShellParametersProtocol = &Parameters;
    AcceptLiveState();
  }
  // Scripts and the exit request are global, so they are dropped here before the next test can see
  // them.
  void TearDown() override {
    while (GetCurrentScript() != nullptr) PopScript();
    ResetExitRequest();
    gEfiShellParametersProtocol = nullptr;
    DestructCommandLibrary(LEVEL1_COMMAND_LIBRARY);
    FreeCommandRegistry();
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    hostfw::FIRMWARE_TEST::TearDown();
  }

  // The arguments move into members because Parameters keeps pointing at them after the call.
  // Pointers is rebuilt each time, since the old entries refer to texts that were just replaced.
  // Entry 0 is the command's own name.
  SHELL_STATUS Run(SHELL_COMMAND_HANDLER Handler, std::vector<std::u16string> Arguments) {
    Texts = std::move(Arguments);
    Pointers.clear();
    for (std::u16string& Text : Texts) Pointers.push_back(Text.data());
    Parameters.Argv = Pointers.data();
    Parameters.Argc = Pointers.size();
    return Handler(nullptr, ST());
  }

  // A running script of one line with these arguments, entry 0 its name.
  void PushRunningScript(std::vector<std::u16string> Arguments) {
    // Zeroed memory leaves the fields not set below null. The test frees none of these blocks
    // itself; once pushed, the script is reached through the stack.
    auto* Script = static_cast<SHELL_SCRIPT_FILE*>(AllocateZeroPool(sizeof(SHELL_SCRIPT_FILE)));
    ASSERT_NE(Script, nullptr);
    InitializeListHead(&Script->Lines);
    InitializeListHead(&Script->Substitutions);
    auto* Line = static_cast<SHELL_SCRIPT_LINE*>(AllocateZeroPool(sizeof(SHELL_SCRIPT_LINE)));
    Line->CommandLine = PoolText(u"goto nowhere");
    Line->LineNumber = 1;
    InsertTailList(&Script->Lines, &Line->Link);
    Script->CurrentLine = &Line->Link;
    Script->ScriptName = PoolText(Arguments[0]);
    Script->Argc = Arguments.size();
    Script->Argv = static_cast<CHAR16**>(AllocateZeroPool(Arguments.size() * sizeof(CHAR16*)));
    for (size_t Index = 0; Index < Arguments.size(); ++Index) Script->Argv[Index] = PoolText(Arguments[Index]);
    ASSERT_EQ(PushScript(Script), EFI_SUCCESS);
  }

  // Texts owns the characters, Pointers is the Argv array over them, and Parameters refers to that
  // array.
  std::vector<std::u16string> Texts;
  std::vector<CHAR16*> Pointers;
  EFI_SHELL_PARAMETERS_PROTOCOL Parameters = {};
};

// A code needs no prefix to be hexadecimal: "1A" gives 26.
TEST_F(FLOW_COMMANDS_TEST, ExitCodesAreDecimalOrHexadecimal) {
  const struct {
    std::u16string Code;
    UINT64 Expected;
  } CASES[] = {{u"0x10", 16}, {u"1A", 26}, {u"7", 7}};
  for (const auto& Case : CASES) {
    EXPECT_EQ(Run(EXIT_COMMAND.Handler, {u"exit", Case.Code}), SHELL_SUCCESS);
    EXPECT_TRUE(IsExitRequested());
    EXPECT_FALSE(IsScriptExitOnly());
    EXPECT_EQ(GetExitCode(), Case.Expected);
    // Without the reset, the next case would find the request of this one and pass without making
    // its own.
    ResetExitRequest();
  }
  const size_t Before = Transcript().size();
  EXPECT_EQ(Run(EXIT_COMMAND.Handler, {u"exit", u"zz"}), SHELL_INVALID_PARAMETER);
  EXPECT_EQ(Run(EXIT_COMMAND.Handler, {u"exit", u"-1"}), SHELL_INVALID_PARAMETER);
  EXPECT_EQ(Run(EXIT_COMMAND.Handler, {u"exit", u"-x"}), SHELL_INVALID_PARAMETER);
  EXPECT_FALSE(IsExitRequested());
  // "-1" is reported as a bad argument but "-x" as an unknown flag. Comparing the whole text also
  // shows that nothing else was printed.
  EXPECT_EQ(Transcript().substr(Before),
            "exit: Invalid argument - 'zz'\r\nexit: Invalid argument - '-1'\r\nexit: Unknown flag - '-x'\r\n");
}

// Outside a script /b still succeeds, but asks for an ordinary exit.
TEST_F(FLOW_COMMANDS_TEST, ExitWithSlashBIsScriptOnlyInsideAScript) {
  EXPECT_EQ(Run(EXIT_COMMAND.Handler, {u"exit", u"/b", u"5"}), SHELL_SUCCESS);
  EXPECT_FALSE(IsScriptExitOnly());
  ResetExitRequest();
  PushRunningScript({u"s.nsh"});
  EXPECT_EQ(Run(EXIT_COMMAND.Handler, {u"exit", u"/b", u"5"}), SHELL_SUCCESS);
  EXPECT_TRUE(IsScriptExitOnly());
  EXPECT_EQ(GetExitCode(), 5u);
}

// Eleven entries go in. The first shift drops the script's name and leaves ten, with "1" in front;
// nine more leave only "10", and that last entry cannot be shifted out.
TEST_F(FLOW_COMMANDS_TEST, ShiftKeepsEveryArgument) {
  PushRunningScript({u"s.nsh", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"});
  EXPECT_EQ(Run(SHIFT_COMMAND.Handler, {u"shift"}), SHELL_SUCCESS);
  SHELL_SCRIPT_FILE* Script = GetCurrentScript();
  ASSERT_EQ(Script->Argc, 10u);
  EXPECT_EQ(TextOf(Script->Argv[0]), u"1");
  EXPECT_EQ(TextOf(Script->Argv[9]), u"10");
  for (int Shift = 0; Shift < 9; ++Shift) EXPECT_EQ(Run(SHIFT_COMMAND.Handler, {u"shift"}), SHELL_SUCCESS);
  EXPECT_EQ(Script->Argc, 1u);
  EXPECT_EQ(TextOf(Script->Argv[0]), u"10");
  EXPECT_EQ(Run(SHIFT_COMMAND.Handler, {u"shift"}), SHELL_UNSUPPORTED);
}

// The argument parser's first allocation fails: the command must say so,
// never succeed without having done its work.
TEST_F(FLOW_COMMANDS_TEST, AnArgumentParserOutOfMemoryIsReported) {
  // Pushed before a failure is armed, because building the script allocates from the pool too.
  PushRunningScript({u"s.nsh"});
  const struct {
    SHELL_COMMAND_HANDLER Handler;
    std::vector<std::u16string> Arguments;
  } CASES[] = {
      {EXIT_COMMAND.Handler, {u"exit", u"3"}},
      {STALL_COMMAND.Handler, {u"stall", u"10"}},
      {GOTO_COMMAND.Handler, {u"goto", u"x"}},
  };
  for (const auto& Case : CASES) {
    // Armed anew for each case, with 1 meaning the very next allocation; 0 switches it off again.
    Firmware().Memory().FailAllocation(1);
    EXPECT_EQ(Run(Case.Handler, Case.Arguments), SHELL_OUT_OF_RESOURCES);
    Firmware().Memory().FailAllocation(0);
  }
  // The failed exit must not have left a request behind either.
  EXPECT_FALSE(IsExitRequested());
}

}  // namespace
