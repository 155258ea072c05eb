/*
 * Feeds whole lines to RunCommandLine and checks what comes out: its return value, the command
 * status, the `lasterror` variable and the console transcript. The fixture registers three
 * commands that share one handler, Record, so a test sets gResult before a line and reads gRuns
 * and gSeenArguments after it. SetUp resets those globals and points the shell parameters protocol
 * at the fixture's own structure, which Record reads while it runs. The script test first pushes a
 * hand-made script, which changes how failures are returned and reported.
 */
#include "shell/core/execute.h"

#include "platform/hii/string_package.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/lib/library_state.h"
#include "shell/lib/script_stack.h"
#include "shell/lib/script_substitution.h"
#include "tests/unit/cmdline/shell_state_fixture.h"

namespace {

std::vector<std::u16string> gSeenArguments;
UINTN gRuns = 0;
SHELL_STATUS gResult = SHELL_SUCCESS;

// The handler is not passed the arguments, so it copies their text out of the parameters protocol
// during the call. Clearing first leaves only the latest run's arguments in the list.
SHELL_STATUS Record(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ++gRuns;
  gSeenArguments.clear();
  for (UINTN Index = 0; Index < gEfiShellParametersProtocol->Argc; ++Index) {
    gSeenArguments.push_back(gEfiShellParametersProtocol->Argv[Index]);
  }
  return gResult;
}

class EXECUTE_TEST : public SHELL_STATE_TEST {
 protected:
  void SetUp() override {
    SHELL_STATE_TEST::SetUp();
    ASSERT_EQ(AddShellCoreStrings(&gShellCore.ShellHiiHandle), EFI_SUCCESS);
    gEfiShellParametersProtocol = &Parameters;
    gSeenArguments.clear();
    gRuns = 0;
    gResult = SHELL_SUCCESS;
    // The flag decides whether a result reaches `lasterror`. Since `goto` runs the same handler as
    // `quiet`, only its name can make it behave differently in a script.
    Register(u"rec", TRUE, Record);
    Register(u"quiet", FALSE, Record);
    Register(u"goto", FALSE, Record);
    ASSERT_EQ(SetEnvInternal(u"path", u"fs0:\\", TRUE), EFI_SUCCESS);
  }
  // Scripts and strings go while the firmware still stands, so the base TearDown comes last. The
  // protocol pointer is cleared because Parameters dies with the test object.
  void TearDown() override {
    while (GetCurrentScript() != nullptr) PopScript();
    gEfiShellParametersProtocol = nullptr;
    RemoveStringPackages(gShellCore.ShellHiiHandle);
    gShellCore.ShellHiiHandle = nullptr;
    SHELL_STATE_TEST::TearDown();
  }

  EFI_SHELL_PARAMETERS_PROTOCOL Parameters = {};
};

TEST_F(EXECUTE_TEST, UnknownCommandIsReportedAndRecordedButSucceeds) {
  ASSERT_EQ(SetEnvInternal(u"lasterror", u"0x0", TRUE), EFI_SUCCESS);
  EXPECT_EQ(RunCommandLine(u"nosuchcmd a b", nullptr), EFI_SUCCESS);
  EXPECT_EQ(Transcript(),
            "'nosuchcmd' is not recognized as an internal or external command, operable program, or script "
            "file.\r\n");
  // 0xE is 14, the number of the not-found status, although the line itself returned success.
  EXPECT_EQ(Env(u"lasterror"), u"0xE");
}

TEST_F(EXECUTE_TEST, OnlyCommandsThatCountRecordTheirResult) {
  ASSERT_EQ(SetEnvInternal(u"lasterror", u"0x0", TRUE), EFI_SUCCESS);
  gResult = SHELL_INVALID_PARAMETER;
  UINT64 CommandStatus = 0;
  EXPECT_EQ(RunCommandLine(u"quiet", &CommandStatus), EFI_SUCCESS);
  // The handler's plain 2 comes back as an EFI error with the high bit set; `lasterror`, once
  // `rec` writes it, holds the bare 0x2.
  EXPECT_EQ(CommandStatus, EFI_INVALID_PARAMETER);
  EXPECT_EQ(Env(u"lasterror"), u"0x0");
  // Upper case still finds the command registered as `rec`.
  EXPECT_EQ(RunCommandLine(u"REC", &CommandStatus), EFI_SUCCESS);
  EXPECT_EQ(Env(u"lasterror"), u"0x2");
  gResult = SHELL_SUCCESS;
  EXPECT_EQ(RunCommandLine(u"rec", &CommandStatus), EFI_SUCCESS);
  EXPECT_EQ(CommandStatus, EFI_SUCCESS);
  // A success is recorded as well, so the earlier 0x2 does not linger.
  EXPECT_EQ(Env(u"lasterror"), u"0x0");
  // A failing command reports its own errors: no summary line.
  EXPECT_EQ(Transcript(), "");
}

TEST_F(EXECUTE_TEST, CommandSeesItsArgumentsOnlyWhileItRuns) {
  CHAR16* Outer[] = {const_cast<CHAR16*>(u"outer")};
  Parameters.Argv = Outer;
  Parameters.Argc = 1;
  // Leading blanks are dropped, the quotes keep `b  c` together, `^#` gives a plain `#`, and
  // `%path%x` becomes `fs0:\x`. The unset `%nosuch%` leaves no argument at all, and the bare `#`
  // ends the line, so five arguments arrive.
  EXPECT_EQ(RunCommandLine(u"  rec a \"b  c\" ^#d %path%x %nosuch% # the rest", nullptr), EFI_SUCCESS);
  EXPECT_EQ(gSeenArguments, (std::vector<std::u16string>{u"rec", u"a", u"b  c", u"#d", u"fs0:\\x"}));
  // The caller's argument array must be back in place, since an outer command may still be reading
  // it.
  EXPECT_EQ(Parameters.Argv, Outer);
  EXPECT_EQ(Parameters.Argc, 1u);
  EXPECT_EQ(RunCommandLine(u"   # only a comment", nullptr), EFI_SUCCESS);
  EXPECT_EQ(RunCommandLine(u"", nullptr), EFI_SUCCESS);
  // Still one run: the comment-only line and the empty line succeed without reaching a handler.
  EXPECT_EQ(gRuns, 1u);
}

TEST_F(EXECUTE_TEST, UnterminatedQuoteRunsNothing) {
  // Refused as a command refuses a bad argument: reported, recorded as a
  // SHELL_STATUS, and the line itself succeeds so that a script goes on.
  UINT64 CommandStatus = 0;
  EXPECT_EQ(RunCommandLine(u"rec fs0:\\keep.txt \"x", &CommandStatus), EFI_SUCCESS);
  EXPECT_EQ(CommandStatus, EncodeError(SHELL_INVALID_PARAMETER));
  EXPECT_EQ(gRuns, 0u);
  EXPECT_EQ(Transcript(), "Command Error Status: Invalid Parameter\r\n");
  EXPECT_EQ(Env(u"lasterror"), u"0x2");
  // An escaped quote opens nothing.
  EXPECT_EQ(RunCommandLine(u"rec a^\"b", nullptr), EFI_SUCCESS);
  EXPECT_EQ(gRuns, 1u);
  // In the first word the quote makes the word unknown.
  EXPECT_EQ(RunCommandLine(u"\"rec x", nullptr), EFI_SUCCESS);
  EXPECT_EQ(gRuns, 1u);
  // 0xE instead of the 0x2 above tells an unknown name from a refused argument.
  EXPECT_EQ(Env(u"lasterror"), u"0xE");
}

TEST_F(EXECUTE_TEST, ExpansionPastTheWorkBufferFailsWithASummary) {
  const std::u16string Big(3000, u'b');
  ASSERT_EQ(SetEnvInternal(u"big", Big.c_str(), TRUE), EFI_SUCCESS);
  // The expanded line would hold 4 + 3 * 3000 + 2 = 9006 characters. Unlike an unknown command,
  // this failure is the return value of the line itself.
  EXPECT_EQ(RunCommandLine(u"rec %big% %big% %big%", nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(gRuns, 0u);
  EXPECT_EQ(Transcript(), "Command Error Status: Buffer Too Small\r\n");
}

TEST_F(EXECUTE_TEST, UnmappedFileSystemIsNotAValidMapping) {
  EXPECT_EQ(RunCommandLine(u"fs7:", nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(Transcript(), "'fs7:' is not a valid mapping.\r\n");
}

// A running script whose current line is line 7 and that substitutes "%a"
// with "A", as a `for` loop leaves it.
void PushScriptAtLineSeven() {
  auto* Script = static_cast<SHELL_SCRIPT_FILE*>(AllocateZeroPool(sizeof(SHELL_SCRIPT_FILE)));
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_NE(Script, nullptr);
  // Zeroed memory is not an empty list: a list head has to point to itself before anything is
  // inserted.
  InitializeListHead(&Script->Lines);
  InitializeListHead(&Script->Substitutions);
  auto* Line = static_cast<SHELL_SCRIPT_LINE*>(AllocateZeroPool(sizeof(SHELL_SCRIPT_LINE)));
  ASSERT_NE(Line, nullptr);
  Line->LineNumber = 7;
  Line->CommandLine = StrDup(u"rec %a");
  InsertTailList(&Script->Lines, &Line->Link);
  // The current line is kept as the list link inside the line, not as a pointer to the line.
  Script->CurrentLine = &Line->Link;
  ASSERT_EQ(SetScriptSubstitution(Script, u"%a", u"A"), EFI_SUCCESS);
  ASSERT_EQ(PushScript(Script), EFI_SUCCESS);
}

TEST_F(EXECUTE_TEST, InAScriptOnlyScriptCommandsAndAbortsStopIt) {
  PushScriptAtLineSeven();
  gResult = SHELL_NOT_FOUND;
  // An ordinary command that fails with not-found lets the script go on, and `%a` arrives as `A`.
  EXPECT_EQ(RunCommandLine(u"rec %a", nullptr), EFI_SUCCESS);
  EXPECT_EQ(gSeenArguments, (std::vector<std::u16string>{u"rec", u"A"}));
  // The same not-found result from `goto` ends the script, and the caller sees EFI_ABORTED
  // instead.
  EXPECT_EQ(RunCommandLine(u"goto nowhere", nullptr), EFI_ABORTED);
  gResult = SHELL_ABORTED;
  EXPECT_EQ(RunCommandLine(u"rec", nullptr), EFI_ABORTED);
  EXPECT_EQ(Transcript(),
            "Script Error Status: Aborted (line number 7)\r\n"
            "Script Error Status: Aborted (line number 7)\r\n");
}

TEST_F(EXECUTE_TEST, AllocationFailuresAnywhereLeaveNothingBehind) {
  // The fixture reports any pool block a failed run leaves behind.
  for (UINT64 Failing = 1; Failing < 64 && gRuns == 0; ++Failing) {
    // Each pass moves the refused allocation one further along, until a run gets as far as the
    // handler and ends the loop.
    Firmware().Memory().FailAllocation(Failing);
    (void)RunCommandLine(u"rec a \"b c\" %path% # note", nullptr);
    Firmware().Memory().FailAllocation(0);
  }
  // Zero here would mean that 63 attempts went by without the command ever running.
  EXPECT_EQ(gRuns, 1u);
}

}  // namespace
