/*
 * Checks the expression side of the level-1 commands: conditions are evaluated from word lists,
 * number texts are classified and converted, and the ranges of a for loop are parsed. The tests
 * are tables of cases that call the parsers directly, without running a script. The fixture
 * registers the level-1 package first, because malformed expressions are judged by the message
 * they leave in the transcript.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "shell/commands/flow/condition_expression.h"
#include "shell/commands/flow/condition_number.h"
#include "shell/commands/flow/for_range.h"
#include "shell/commands/flow/level1_library.h"
#include "shell/lib/library_state.h"

namespace {

class CONDITION_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
    ASSERT_EQ(ConstructCommandLibrary(LEVEL1_COMMAND_LIBRARY), EFI_SUCCESS);
  }
  // Undoes SetUp in reverse, and clears the shell's global protocol pointers before the firmware
  // behind them goes away.
  void TearDown() override {
    DestructCommandLibrary(LEVEL1_COMMAND_LIBRARY);
    FreeCommandRegistry();
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    hostfw::FIRMWARE_TEST::TearDown();
  }

  // Words is taken by value because the evaluator wants writable strings. Arguments only points
  // into it, which is enough as both live until the call returns.
  static EFI_STATUS Evaluate(std::vector<std::u16string> Words, CONDITION_FLAGS Flags, bool* Result) {
    std::vector<CHAR16*> Arguments;
    for (std::u16string& Word : Words) Arguments.push_back(Word.data());
    return EvaluateExpression(Arguments.data(), Arguments.size(), Flags, Result);
  }
};

struct EXPRESSION_CASE {
  std::vector<std::u16string> Words;
  CONDITION_FLAGS Flags;
  bool Result;
};

TEST_F(CONDITION_TEST, ComparisonsAsNumbersOrTexts) {
  constexpr CONDITION_FLAGS NONE = {false, false};
  constexpr CONDITION_FLAGS I = {true, false};
  constexpr CONDITION_FLAGS S = {false, true};
  const EXPRESSION_CASE CASES[] = {
      {{u"a", u"==", u"a"}, NONE, true},
      {{u"a", u"==", u"A"}, NONE, false},
      {{u"a", u"==", u"A"}, I, true},
      {{u"a", u"ne", u"A"}, I, false},
      {{u"not", u"a", u"==", u"b"}, NONE, true},
      {{u"10", u"gt", u"9"}, NONE, true},
      {{u"10", u"gt", u"9"}, S, false},
      {{u"10", u"gt", u"9"}, I, true},
      {{u"-1", u"lt", u"2"}, NONE, true},
      {{u"-1", u"ult", u"2"}, NONE, false},
      {{u"0x10", u"eq", u"16"}, NONE, true},
      {{u"0x10", u"ge", u"0x11"}, NONE, false},
      {{u"010", u"le", u"10"}, NONE, true},
      {{u"b", u"ugt", u"a"}, NONE, true},
      {{u"0x8000000E", u"==", u"efierror(0xE)"}, NONE, true},
      {{u"efierror(14)", u"==", u"0x8000000E"}, NONE, true},
      {{u"pierror(1)", u"==", u"0xA0000001"}, NONE, true},
      {{u"oemerror(2)", u"eq", u"0xC0000002"}, NONE, true},
      {{u"isint(-0x3FFF)"}, NONE, true},
      {{u"isint(12a)"}, NONE, false},
      {{u"not", u"isint(x5)"}, NONE, true},
  };
  for (const EXPRESSION_CASE& Case : CASES) {
    std::string Trace;
    for (const std::u16string& Word : Case.Words) Trace += std::string(Word.begin(), Word.end()) + " ";
    SCOPED_TRACE(Trace);
    // Starts as the opposite of what is expected, so an evaluator that never writes its result
    // fails the case.
    bool Result = !Case.Result;
    EXPECT_EQ(Evaluate(Case.Words, Case.Flags, &Result), EFI_SUCCESS);
    EXPECT_EQ(Result, Case.Result);
  }
}

TEST_F(CONDITION_TEST, MalformedExpressionsSayWhy) {
  const struct {
    std::vector<std::u16string> Words;
    const char* Message;
  } CASES[] = {
      {{u"notthing", u"==", u"x"}, "Syntax after analyzing =="},
      {{u"a", u"=", u"b"}, "Binary operator not found first in '='"},
      {{u"a", u"==", u"b", u"c"}, "Syntax after b"},
      {{u"efierror(x)", u"==", u"1"}, "Syntax after analyzing efierror"},
      {{u"exist", u"a", u"b"}, "Syntax after analyzing exist(s)"},
      {{u"isint(3"}, "Syntax after analyzing isint"},
      {{u"profile", u"x"}, "Syntax after analyzing profile"},
  };
  for (const auto& Case : CASES) {
    SCOPED_TRACE(Case.Message);
    // Messages of earlier cases stay in the transcript, so the search starts where this case
    // began.
    const size_t Before = Transcript().size();
    // Starts true to prove that a malformed expression also sets the result to false.
    bool Result = true;
    EXPECT_EQ(Evaluate(Case.Words, {false, false}, &Result), EFI_INVALID_PARAMETER);
    EXPECT_FALSE(Result);
    EXPECT_NE(Transcript().find(Case.Message, Before), std::string::npos) << Transcript().substr(Before);
  }
}

// A bare "0x" passes as a number although no digit follows, while a lone minus sign and the empty
// text do not.
TEST_F(CONDITION_TEST, NumberTexts) {
  for (const CHAR16* Number : {u"0", u"00", u"0x", u"-0", u"-0x3FFF", u"123", u"0X1f"}) {
    EXPECT_TRUE(IsConditionNumber(Number)) << std::u16string(Number).size();
  }
  for (const CHAR16* Text : {u"-", u"", u"x5", u"1x", u"12a", u"1 2", u"--1"}) {
    EXPECT_FALSE(IsConditionNumber(Text)) << std::u16string(Text).size();
  }
  // A negative number wraps to 64 bits, so -1 has all bits set. A leading zero does not mean
  // octal: "010" is 10, not 8.
  EXPECT_EQ(ConditionNumberValue(u"-1"), ~0ULL);
  EXPECT_EQ(ConditionNumberValue(u"0x10"), 16U);
  EXPECT_EQ(ConditionNumberValue(u"010"), 10U);
}

TEST_F(CONDITION_TEST, ForRanges) {
  const struct {
    const CHAR16* Text;
    EFI_STATUS Status;
    FOR_RANGE Range;
    std::u16string Shown;
  } CASES[] = {
      {u"(1 3)", EFI_SUCCESS, {1, 3, 1}, u""},
      {u"(3 1)", EFI_SUCCESS, {3, 1, -1}, u""},
      {u"(1 1)", EFI_SUCCESS, {1, 1, -1}, u""},
      {u"( 1 10 4)", EFI_SUCCESS, {1, 10, 4}, u""},
      {u"(1 5 )", EFI_SUCCESS, {1, 5, 1}, u""},
      {u"(1 5 0)", EFI_SUCCESS, {1, 5, 0}, u""},
      {u"(-123456 2)", EFI_SUCCESS, {-123456, 2, 1}, u""},
      {u"(1 5 2 )", EFI_INVALID_PARAMETER, {}, u"(1 5 2 "},
      {u"(1234567 2)", EFI_INVALID_PARAMETER, {}, u"(1234567 2"},
      {u"(1z 3)", EFI_INVALID_PARAMETER, {}, u"(1z 3"},
      // Numbers are converted as everywhere: hexadecimal after "0x".
      {u"(0x10 0x12)", EFI_SUCCESS, {16, 18, 1}, u""},
      {u"(-0x10 0 0x8)", EFI_SUCCESS, {-16, 0, 8}, u""},
      {u"(0xFFFF 1)", EFI_SUCCESS, {0xFFFF, 1, -1}, u""},
      {u"(0x10000 1)", EFI_INVALID_PARAMETER, {}, u"(0x10000 1"},
      {u"(x5 9)", EFI_INVALID_PARAMETER, {}, u"(x5 9"},
      {u"(0xg 9)", EFI_INVALID_PARAMETER, {}, u"(0xg 9"},
      {u"(1)", EFI_INVALID_PARAMETER, {}, u"(1"},
      {u"(1 3) x", EFI_INVALID_PARAMETER, {}, u"(1 3"},
      {u"1 3)", EFI_INVALID_PARAMETER, {}, u"1 3)"},
      {u"(1 3", EFI_INVALID_PARAMETER, {}, u"(1 3"},
  };
  for (const auto& Case : CASES) {
    SCOPED_TRACE(std::string(Case.Text, Case.Text + std::u16string(Case.Text).size()));
    FOR_RANGE Range = {};
    // A view has a length and need not end in a null, so the text is rebuilt from both members. It
    // is compared for rejected ranges only, and Range for accepted ones only.
    CHAR16_VIEW Shown;
    EXPECT_EQ(ParseForRange(Case.Text, &Range, &Shown), Case.Status);
    if (Case.Status == EFI_SUCCESS) {
      EXPECT_EQ(Range.Start, Case.Range.Start);
      EXPECT_EQ(Range.End, Case.Range.End);
      EXPECT_EQ(Range.Step, Case.Range.Step);
    } else {
      EXPECT_EQ(std::u16string(Shown.Data, Shown.Length), Case.Shown);
    }
  }
}

}  // namespace
