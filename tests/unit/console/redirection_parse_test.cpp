// Finding redirection operators and their targets in command lines.
#include "shell/core/redirection_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/console/console_fixture.h"

namespace {

using RedirectionParseTest = CONSOLE_TEST;

// One command line and the single redirection expected from it. Stream and Kind pick the slot of
// the plan that must be filled, and Append and Ascii are the modes its operator asks for.
struct TARGET_CASE {
  std::u16string Line;
  REDIRECT_STREAM Stream;
  REDIRECT_KIND Kind;
  std::u16string Target;
  bool Append;
  bool Ascii;
  std::u16string Command;  // the line as the command sees it
};

TEST_F(RedirectionParseTest, EveryOperatorFindsItsStreamTargetAndMode) {
  const TARGET_CASE Cases[] = {
      {u"ls > out.txt", REDIRECT_OUTPUT, REDIRECT_FILE, u"out.txt", false, false, u"ls"},
      {u"ls 1> out.txt", REDIRECT_OUTPUT, REDIRECT_FILE, u"out.txt", false, false, u"ls"},
      {u"ls >> out.txt", REDIRECT_OUTPUT, REDIRECT_FILE, u"out.txt", true, false, u"ls"},
      {u"ls 1>> out.txt", REDIRECT_OUTPUT, REDIRECT_FILE, u"out.txt", true, false, u"ls"},
      {u"ls >a out.txt", REDIRECT_OUTPUT, REDIRECT_FILE, u"out.txt", false, true, u"ls"},
      {u"ls 1>a out.txt", REDIRECT_OUTPUT, REDIRECT_FILE, u"out.txt", false, true, u"ls"},
      {u"ls >>a out.txt", REDIRECT_OUTPUT, REDIRECT_FILE, u"out.txt", true, true, u"ls"},
      {u"ls 1>>a out.txt", REDIRECT_OUTPUT, REDIRECT_FILE, u"out.txt", true, true, u"ls"},
      {u"ls 2> err.txt", REDIRECT_ERROR, REDIRECT_FILE, u"err.txt", false, false, u"ls"},
      {u"ls 2>> err.txt", REDIRECT_ERROR, REDIRECT_FILE, u"err.txt", true, false, u"ls"},
      {u"ls 2>a err.txt", REDIRECT_ERROR, REDIRECT_FILE, u"err.txt", false, true, u"ls"},
      {u"ls >v var", REDIRECT_OUTPUT, REDIRECT_VARIABLE, u"var", false, false, u"ls"},
      {u"ls 1>v var", REDIRECT_OUTPUT, REDIRECT_VARIABLE, u"var", false, false, u"ls"},
      {u"ls >>v var", REDIRECT_OUTPUT, REDIRECT_VARIABLE, u"var", true, false, u"ls"},
      {u"ls 1>>v var", REDIRECT_OUTPUT, REDIRECT_VARIABLE, u"var", true, false, u"ls"},
      {u"ls 2>v var", REDIRECT_ERROR, REDIRECT_VARIABLE, u"var", false, false, u"ls"},
      {u"ls 2>>v var", REDIRECT_ERROR, REDIRECT_VARIABLE, u"var", true, false, u"ls"},
      {u"app < in.txt", REDIRECT_INPUT, REDIRECT_FILE, u"in.txt", false, false, u"app"},
      {u"app <a in.txt", REDIRECT_INPUT, REDIRECT_FILE, u"in.txt", false, true, u"app"},
      {u"app <v var", REDIRECT_INPUT, REDIRECT_VARIABLE, u"var", false, false, u"app"},
      // Targets: quoted names keep their blanks, "%" signs go, the word ends
      // at a blank and the line is cut at the operator.
      {u"ls > \"my file.txt\" -r", REDIRECT_OUTPUT, REDIRECT_FILE, u"my file.txt", false, false, u"ls"},
      {u"ls >v %myvar% x", REDIRECT_OUTPUT, REDIRECT_VARIABLE, u"myvar", false, false, u"ls"},
      {u"ls -a > out.txt rest of line", REDIRECT_OUTPUT, REDIRECT_FILE, u"out.txt", false, false, u"ls -a"},
      {u"ls >   fs0:\\x", REDIRECT_OUTPUT, REDIRECT_FILE, u"fs0:\\x", false, false, u"ls"},
  };
  for (const TARGET_CASE& Case : Cases) {
    REDIRECTION_PLAN Plan;
    ASSERT_EQ(ParseRedirections(reinterpret_cast<const CHAR16*>(Case.Line.c_str()), &Plan), EFI_SUCCESS)
        << std::string(Case.Line.begin(), Case.Line.end());
    // The plan has one slot for each pair of stream and kind, so ">" and ">v" fill different slots
    // of the output stream.
    const REDIRECT_TARGET& Target = Plan.Targets[Case.Stream][Case.Kind];
    ASSERT_NE(Target.Name, nullptr);
    EXPECT_EQ(std::u16string(Target.Name), Case.Target);
    EXPECT_EQ(static_cast<bool>(Target.Append), Case.Append);
    EXPECT_EQ(static_cast<bool>(Target.Ascii), Case.Ascii);
    // CommandLength stops before the blanks in front of the operator: "ls > out.txt" gives 2, and
    // "ls -a > out.txt rest of line" gives 5.
    EXPECT_EQ(Case.Line.substr(0, Plan.CommandLength), Case.Command);
    // Counts the filled slots in the whole plan. An operator such as " 1>>a " must not also be
    // taken for another one and fill a second slot.
    UINTN Targets = 0;
    for (const auto& Stream : Plan.Targets) {
      for (const REDIRECT_TARGET& Each : Stream) Targets += Each.Name != nullptr;
    }
    EXPECT_EQ(Targets, 1u);
    // The target names belong to the plan, so they are compared before it is freed.
    FreeRedirectionPlan(&Plan);
  }
}

TEST_F(RedirectionParseTest, OperatorsNeedBlanksAndNoQuotes) {
  // In order: an operator inside quotes, one without blanks around it, one behind an escaped
  // quote, one with nothing after it, and a "3" where only 1 and 2 name a stream. Only the third
  // line is redirected; the others are plain text and no error.
  const std::u16string Lines[] = {u"echo \"a > b\"", u"echo a>b", u"echo ^\"x > y", u"echo >", u"echo 3> x"};
  for (const std::u16string& Line : Lines) {
    REDIRECTION_PLAN Plan;
    const EFI_STATUS Status = ParseRedirections(reinterpret_cast<const CHAR16*>(Line.c_str()), &Plan);
    if (Line == u"echo ^\"x > y") {
      // The escaped quote opens nothing, so the first operator counts.
      ASSERT_EQ(Status, EFI_SUCCESS);
      EXPECT_EQ(std::u16string(Plan.Targets[REDIRECT_OUTPUT][REDIRECT_FILE].Name), u"y");
    } else {
      ASSERT_EQ(Status, EFI_SUCCESS) << std::string(Line.begin(), Line.end());
      EXPECT_FALSE(HasRedirections(&Plan));
      // Without a redirection the command keeps the whole line.
      EXPECT_EQ(Plan.CommandLength, Line.size());
    }
    FreeRedirectionPlan(&Plan);
  }
}

// The status tells two mistakes apart. The same operator used twice gives EFI_NOT_FOUND, as in ">
// a.txt > b.txt". Different operators for one stream give EFI_INVALID_PARAMETER, as in "> a.txt 1>
// b.txt", and so does one file or variable used for two streams.
TEST_F(RedirectionParseTest, RedundantAndConflictingRedirectionsAreRefused) {
  struct CASE {
    std::u16string Line;
    EFI_STATUS Status;
  };
  // Names are compared without regard to case, so "same" and "SAME" are one file. A target left
  // empty once its quotes or "%" signs are gone is refused. "connect -r" may have its input
  // redirected but not its output.
  const CASE Cases[] = {
      {u"echo hi > a.txt > b.txt", EFI_NOT_FOUND},
      {u"echo hi < a < b", EFI_NOT_FOUND},
      {u"echo hi > a.txt 1> b.txt", EFI_INVALID_PARAMETER},
      {u"echo hi > a.txt >> b.txt", EFI_INVALID_PARAMETER},
      {u"echo hi >v x 1>v y", EFI_INVALID_PARAMETER},
      {u"echo hi > a.txt >v x", EFI_INVALID_PARAMETER},
      {u"echo hi > same 2> SAME", EFI_INVALID_PARAMETER},
      {u"app < same > same", EFI_INVALID_PARAMETER},
      {u"app <v v >v v", EFI_INVALID_PARAMETER},
      {u"echo hi > \"\"", EFI_INVALID_PARAMETER},
      {u"echo hi >v %%", EFI_INVALID_PARAMETER},
      {u"connect -r > log.txt", EFI_INVALID_PARAMETER},
      // Files and variables are separate name spaces.
      {u"app <v same > same", EFI_SUCCESS},
      {u"connect -r < in.txt", EFI_SUCCESS},
      // " >>v " is not looked for once " 1>>v " was found.
      {u"echo hi 1>>v x >>v y", EFI_SUCCESS},
  };
  for (const CASE& Case : Cases) {
    REDIRECTION_PLAN Plan;
    // An EXPECT and not an ASSERT, so that a wrong status still reaches the call that frees the
    // plan and the remaining cases still run.
    EXPECT_EQ(ParseRedirections(reinterpret_cast<const CHAR16*>(Case.Line.c_str()), &Plan), Case.Status)
        << std::string(Case.Line.begin(), Case.Line.end());
    if (Case.Status != EFI_SUCCESS) {
      // A refused line leaves no target behind, even when its first redirection was fine by
      // itself, so a caller can't act on half a plan.
      EXPECT_FALSE(HasRedirections(&Plan));
    }
    // Freeing must also work on the plan of a refused line.
    FreeRedirectionPlan(&Plan);
  }
}

}  // namespace
