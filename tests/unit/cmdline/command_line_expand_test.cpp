#include "shell/core/command_line_expand.h"

#include "shell/core/alias_store.h"
#include "tests/unit/cmdline/shell_state_fixture.h"

namespace {

class COMMAND_LINE_EXPAND_TEST : public SHELL_STATE_TEST {
 protected:
  void SetUp() override {
    SHELL_STATE_TEST::SetUp();
    Register(u"ls");
    Register(u"echo", FALSE);
    Register(u"help");
    ASSERT_EQ(SetEnvInternal(u"path", u"fs0:\\efi", TRUE), EFI_SUCCESS);
    ASSERT_EQ(SetEnvInternal(u"Path", u"other", TRUE), EFI_SUCCESS);
    ASSERT_EQ(SetAliasInternal(u"ls", u"dir", TRUE), EFI_SUCCESS);
    ASSERT_EQ(SetAliasInternal(u"echo aliased", u"ls", TRUE), EFI_SUCCESS);
    ASSERT_EQ(SetAliasInternal(u"dir", u"twice", TRUE), EFI_SUCCESS);
  }

  std::u16string Expand(const std::u16string& Line, EFI_STATUS Expected = EFI_SUCCESS) {
    CHAR16* Text = PoolText(Line);
    EXPECT_EQ(ExpandCommandLine(&Text), Expected);
    if (EFI_ERROR(Expected)) {
      EXPECT_EQ(Text, nullptr);
    }
    return TakeText(Text);
  }
};

TEST_F(COMMAND_LINE_EXPAND_TEST, SubstitutesAndRemovesReferences) {
  const std::pair<std::u16string, std::u16string> CASES[] = {
      {u"  echo %path%  ", u"echo fs0:\\efi"},
      {u"echo %Path%", u"echo other"},
      {u"echo %nosuchvar%x", u"echo x"},
      {u"echo %1abc% %_a1%", u"echo %1abc%"},
      {u"echo 50%", u"echo 50%"},
      {u"echo ^%path^%", u"echo %path%"},
      {u"echo \"a %nosuch% b\"", u"echo \"a  b\""},
      {u"echo \"%%\" %x", u"echo \"%%\" %x"},
      {u"echo \"q\" %gone% \"r\"", u"echo \"q\"  \"r\""},
      {u"echo a?b", u"echo a?b"},
  };
  for (const auto& [Line, Expected] : CASES) EXPECT_EQ(Expand(Line), Expected);
}

TEST_F(COMMAND_LINE_EXPAND_TEST, ValuesNamingLaterVariablesExpandAgain) {
  ASSERT_EQ(SetEnvInternal(u"first", u"<%second%>", TRUE), EFI_SUCCESS);
  ASSERT_EQ(SetEnvInternal(u"second", u"2", TRUE), EFI_SUCCESS);
  EXPECT_EQ(Expand(u"echo %first%"), u"echo <2>");
}

TEST_F(COMMAND_LINE_EXPAND_TEST, GrowthPastTheWorkBufferFailsTheLine) {
  // Each value names the next variable twice, so the line doubles at every
  // step: far past any size counted from the first line.
  const std::u16string Big(1000, u'b');
  ASSERT_EQ(SetEnvInternal(u"v1", u"%v2%%v2%", TRUE), EFI_SUCCESS);
  ASSERT_EQ(SetEnvInternal(u"v2", u"%v3%%v3%", TRUE), EFI_SUCCESS);
  ASSERT_EQ(SetEnvInternal(u"v3", u"%v4%%v4%", TRUE), EFI_SUCCESS);
  ASSERT_EQ(SetEnvInternal(u"v4", Big.c_str(), TRUE), EFI_SUCCESS);
  EXPECT_EQ(Expand(u"echo %v3%").size(), 5 + 2000u);
  EXPECT_EQ(Expand(u"echo %v1%", EFI_BUFFER_TOO_SMALL), u"(null)");
}

TEST_F(COMMAND_LINE_EXPAND_TEST, ReplacesOnlyALeadingAliasThatIsNoCommand) {
  EXPECT_EQ(Expand(u"dir fs0:"), u"ls fs0:");
  EXPECT_EQ(Expand(u"DIR"), u"ls");
  // A registered name wins over an alias of that name.
  EXPECT_EQ(Expand(u"ls -b"), u"ls -b");
  // One substitution only, and only of the first word.
  EXPECT_EQ(Expand(u"twice"), u"dir");
  EXPECT_EQ(Expand(u"echo dir"), u"echo dir");
}

TEST_F(COMMAND_LINE_EXPAND_TEST, DashQuestionMarkBecomesAHelpRequest) {
  EXPECT_EQ(Expand(u"ls -?"), u"help ls -?");
  EXPECT_EQ(Expand(u"dir \"x y\" -?abc"), u"help ls \"x y\" -?abc");
  EXPECT_EQ(Expand(u"ls a-?"), u"ls a-?");
  // The scan stops at an argument it cannot extract, without hanging.
  EXPECT_EQ(Expand(u"ls \"open -?"), u"ls \"open -?");
}

TEST_F(COMMAND_LINE_EXPAND_TEST, EveryAllocationFailureFreesTheLine) {
  // Each allocation of the expansion fails in turn; the line either fails as
  // a whole (and is freed) or expands without what the failed lookup would
  // have found. The fixture reports any pool block left behind.
  bool Completed = false;
  for (UINT64 Failing = 1; Failing < 64 && !Completed; ++Failing) {
    CHAR16* Text = PoolText(u"dir %path% %nosuch% -?");
    Firmware().Memory().FailAllocation(Failing);
    const EFI_STATUS Status = ExpandCommandLine(&Text);
    Firmware().Memory().FailAllocation(0);
    if (EFI_ERROR(Status)) {
      EXPECT_EQ(Status, EFI_OUT_OF_RESOURCES);
      EXPECT_EQ(Text, nullptr);
      continue;
    }
    Completed = TakeText(Text) == u"help ls fs0:\\efi  -?";
  }
  EXPECT_TRUE(Completed);
}

}  // namespace
