// The argument parser over option tables of the kinds commands use.
#include "shell/lib/arg_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/pool.h"
#include "tests/unit/argfmt/argfmt_firmware.h"
#include "tests/unit/argfmt/shell_doubles.h"

namespace {

using namespace argfmt_test;

// The entry with a null name ends the table, as the parser is given no count. "-s" and "-sfo"
// share a beginning, so a match has to take the whole name except for the prefix kind.
constexpr ARG_SPEC TABLE[] = {
    {u"-n", ARG_VALUE},        {u"-x", ARG_FLAG},       {u"-t", ARG_PREFIX}, {u"-pair", ARG_TWO_VALUES},
    {u"-opt", ARG_ALL_VALUES}, {u"-s", ARG_TIME_VALUE}, {u"-sfo", ARG_FLAG}, {nullptr, ARG_FLAG},
};

// Holds the results of the latest parse. Each call to Parse replaces them, so pointers from
// GetValue or GetPositional must not be kept across calls.
class ARG_PARSER_TEST : public ARGFMT_TEST {
 protected:
  // Parses "cmd" followed by Arguments; the package is freed with the test.
  EFI_STATUS Parse(const std::vector<std::u16string>& Arguments, BOOLEAN NumbersNeverOptions = FALSE,
                   const ARG_SPEC* Table = TABLE) {
    Texts_.assign(1, u"cmd");
    Texts_.insert(Texts_.end(), Arguments.begin(), Arguments.end());
    Argv_.clear();
    // The pointers are taken only after Texts_ is complete: growing the vector could move the
    // strings and leave Argv_ pointing at freed characters.
    for (std::u16string& Text : Texts_) Argv_.push_back(Text.data());
    // The previous results are freed and cleared first, so a test can parse several times without
    // a leak and a failed parse cannot show an old package.
    FreeArgumentPackage(Package_);
    Package_ = nullptr;
    FreePool(Problem_);
    Problem_ = nullptr;
    return ParseArgumentList(Table, Argv_.data(), Argv_.size(), &Package_, &Problem_, NumbersNeverOptions);
  }
  void TearDown() override {
    // Both are given back before the base class tears the firmware down.
    FreeArgumentPackage(Package_);
    FreePool(Problem_);
    ARGFMT_TEST::TearDown();
  }
  // Building a std::u16string from a null pointer is undefined, so a missing value becomes the
  // text "(null)" and a failed comparison stays readable.
  static std::u16string Text(const CHAR16* Value) { return Value == nullptr ? u"(null)" : Value; }

  ARG_PACKAGE* Package_ = nullptr;
  CHAR16* Problem_ = nullptr;

 private:
  // Owns the characters Argv_ points to, so it must live as long as the parser may read them.
  std::vector<std::u16string> Texts_;
  std::vector<CHAR16*> Argv_;
};

TEST_F(ARG_PARSER_TEST, ValuesFlagsAndPositionals) {
  ASSERT_EQ(Parse({u"-n", u"5", u"-x", u"file"}), EFI_SUCCESS);
  EXPECT_EQ(Text(GetValue(Package_, u"-n")), u"5");
  EXPECT_TRUE(GetFlag(Package_, u"-x"));
  EXPECT_FALSE(GetFlag(Package_, u"-sfo"));
  EXPECT_EQ(Text(GetPositional(Package_, 0)), u"cmd");
  EXPECT_EQ(Text(GetPositional(Package_, 1)), u"file");
  EXPECT_EQ(GetPositional(Package_, 2), nullptr);
  // The command name counts as positional 0, so one file argument makes two.
  EXPECT_EQ(GetPositionalCount(Package_), 2u);
}

TEST_F(ARG_PARSER_TEST, OptionsMatchIgnoringCaseAndKeepTheTypedText) {
  ASSERT_EQ(Parse({u"-X", u"-N", u"7"}), EFI_SUCCESS);
  EXPECT_TRUE(GetFlag(Package_, u"-x"));
  EXPECT_EQ(Text(GetValue(Package_, u"-n")), u"7");
}

TEST_F(ARG_PARSER_TEST, TheMostRecentOccurrenceWins) {
  ASSERT_EQ(Parse({u"-n", u"1", u"-n", u"2"}), EFI_SUCCESS);
  EXPECT_EQ(Text(GetValue(Package_, u"-n")), u"2");
}

TEST_F(ARG_PARSER_TEST, MultiValueKinds) {
  // "-opt" collects values until the next option, "-x", and joins them with single spaces. "-pair"
  // stops after two, which leaves "r" as a positional.
  ASSERT_EQ(Parse({u"-opt", u"a", u"b", u"c", u"-x", u"-pair", u"p", u"q", u"r"}), EFI_SUCCESS);
  EXPECT_EQ(Text(GetValue(Package_, u"-opt")), u"a b c");
  EXPECT_TRUE(GetFlag(Package_, u"-x"));
  EXPECT_EQ(Text(GetValue(Package_, u"-pair")), u"p q");
  EXPECT_EQ(Text(GetPositional(Package_, 1)), u"r");
}

TEST_F(ARG_PARSER_TEST, AValueOptionAtTheEndHasNoValue) {
  ASSERT_EQ(Parse({u"file", u"-n"}), EFI_SUCCESS);
  // The option still counts as given; only its value is null, so a command can tell "-n" without a
  // value from no "-n" at all.
  EXPECT_TRUE(GetFlag(Package_, u"-n"));
  EXPECT_EQ(GetValue(Package_, u"-n"), nullptr);
  EXPECT_EQ(GetPositionalCount(Package_), 2u);
}

TEST_F(ARG_PARSER_TEST, PrefixOptions) {
  // The text after the prefix "-t" becomes the value, and the option can be found by its prefix or
  // by the full text typed.
  ASSERT_EQ(Parse({u"-tb"}), EFI_SUCCESS);
  EXPECT_TRUE(GetFlag(Package_, u"-t"));
  EXPECT_EQ(Text(GetValue(Package_, u"-t")), u"b");
  EXPECT_TRUE(GetFlag(Package_, u"-tb"));
}

TEST_F(ARG_PARSER_TEST, UnknownOptionsFailWithTheirText) {
  // Without NumbersNeverOptions even "-5" is an option, and so is a lone "-".
  for (const char16_t* Option : {u"-q", u"/x", u"+x", u"-5", u"-"}) {
    // The second character is printed as a number to identify the case; for the lone "-" it is the
    // terminator, 0.
    EXPECT_EQ(Parse({u"file", Option}), EFI_VOLUME_CORRUPTED) << static_cast<int>(Option[1]);
    EXPECT_EQ(Package_, nullptr);
    EXPECT_EQ(Text(Problem_), Option);
  }
  // An unknown option where a value is expected is still an option.
  EXPECT_EQ(Parse({u"-n", u"-q"}), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(Text(Problem_), u"-q");
}

TEST_F(ARG_PARSER_TEST, NumbersAreArgumentsOnlyWhenAsked) {
  ASSERT_EQ(Parse({u"-5", u"+7", u"-n", u"-3"}, TRUE), EFI_SUCCESS);
  EXPECT_EQ(Text(GetPositional(Package_, 1)), u"-5");
  EXPECT_EQ(Text(GetPositional(Package_, 2)), u"+7");
  EXPECT_EQ(Text(GetValue(Package_, u"-n")), u"-3");
  // One trailing letter is enough to make the text an option again.
  EXPECT_EQ(Parse({u"-5x"}, TRUE), EFI_VOLUME_CORRUPTED);
}

TEST_F(ARG_PARSER_TEST, TimeValuesMayCarryAColon) {
  ASSERT_EQ(Parse({u"-s", u"-5:00"}, TRUE), EFI_SUCCESS);
  EXPECT_EQ(Text(GetValue(Package_, u"-s")), u"-5:00");
  // Only a time option takes the colon; elsewhere "-5:00" is an option.
  EXPECT_EQ(Parse({u"-n", u"-5:00"}, TRUE), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(Parse({u"-5:00"}, TRUE), EFI_VOLUME_CORRUPTED);
}

TEST_F(ARG_PARSER_TEST, ACaretMakesAnOptionTextPositional) {
  // The caret is dropped only in front of "-" or "/"; "^z" would not be taken for an option anyway
  // and keeps it.
  ASSERT_EQ(Parse({u"^-x", u"^/y", u"^z"}), EFI_SUCCESS);
  EXPECT_FALSE(GetFlag(Package_, u"-x"));
  EXPECT_EQ(Text(GetPositional(Package_, 1)), u"-x");
  EXPECT_EQ(Text(GetPositional(Package_, 2)), u"/y");
  EXPECT_EQ(Text(GetPositional(Package_, 3)), u"^z");
}

TEST_F(ARG_PARSER_TEST, HelpAndPageBreakAreAlwaysFlags) {
  FAKE_SHELL Shell;
  ASSERT_EQ(Parse({u"-?"}, FALSE, nullptr), EFI_SUCCESS);
  EXPECT_TRUE(GetFlag(Package_, u"-?"));
  EXPECT_EQ(Shell.PageBreakCalls(), 0u);

  // The second "-b" is not taken as the value of "-n", and two occurrences turn page breaks on
  // only once.
  ASSERT_EQ(Parse({u"-b", u"-n", u"-b"}), EFI_SUCCESS);
  EXPECT_TRUE(GetFlag(Package_, u"-b"));
  EXPECT_EQ(Text(GetValue(Package_, u"-n")), u"(null)");
  EXPECT_EQ(Shell.PageBreakCalls(), 1u);

  // The special case is case-sensitive.
  EXPECT_EQ(Parse({u"-B"}), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(Shell.PageBreakCalls(), 1u);
}

TEST_F(ARG_PARSER_TEST, ParsesTheArgumentsOfTheRunningCommand) {
  FAKE_SHELL Shell({u"ls", u"-x", u"dir"});
  ASSERT_EQ(ParseArguments(TABLE, &Package_, &Problem_, FALSE), EFI_SUCCESS);
  EXPECT_TRUE(GetFlag(Package_, u"-x"));
  EXPECT_EQ(Text(GetPositional(Package_, 0)), u"ls");
  EXPECT_EQ(Text(GetPositional(Package_, 1)), u"dir");
}

// Every allocation of a parse may fail: the result is then EFI_OUT_OF_RESOURCES
// with no package and nothing leaked.
TEST_F(ARG_PARSER_TEST, EachAllocationFailureFreesEverything) {
  // The list covers a single value, joined values, a positional and a prefix. It ends in an
  // unknown option so that a parse in which no allocation fails has its own status,
  // EFI_VOLUME_CORRUPTED, which ends the loop.
  const std::vector<std::u16string> Arguments = {u"-n", u"5", u"-opt", u"a", u"b", u"file", u"-tb", u"-q"};
  for (UINT64 Failing = 1;; ++Failing) {
    FailAllocation(Failing);
    const EFI_STATUS Status = Parse(Arguments);
    // The failure is switched off before the checks, so that it cannot hit a later allocation.
    FailAllocation(0);
    if (Status == EFI_VOLUME_CORRUPTED) {
      EXPECT_EQ(Text(Problem_), u"-q");
      break;
    }
    ASSERT_EQ(Status, EFI_OUT_OF_RESOURCES) << "allocation " << Failing;
    EXPECT_EQ(Package_, nullptr);
    // Bounds the loop in case the parse never gets past its allocations.
    ASSERT_LT(Failing, 100u);
  }
}

TEST_F(ARG_PARSER_TEST, EmptyArgumentsGiveNoPackage) {
  // With a count of 0 not even a command name is present: the parse succeeds without a package, so
  // the query functions must accept null.
  CHAR16* None[1] = {nullptr};
  EXPECT_EQ(ParseArgumentList(TABLE, None, 0, &Package_, &Problem_, FALSE), EFI_SUCCESS);
  EXPECT_EQ(Package_, nullptr);
  EXPECT_FALSE(GetFlag(nullptr, u"-x"));
  EXPECT_FALSE(GetFlag(Package_, nullptr));
  EXPECT_EQ(GetValue(nullptr, u"-n"), nullptr);
  EXPECT_EQ(GetPositionalCount(nullptr), 0u);
  FreeArgumentPackage(nullptr);
}

}  // namespace
