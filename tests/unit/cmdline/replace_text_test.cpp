/*
 * Checks ReplaceText by value: which occurrences are replaced, what the `^` escape protects, how
 * the destination limit is kept and which arguments are refused. The cases share no state, and the
 * firmware fixture only supplies the surroundings.
 */
#include "shell/core/replace_text.h"

#include <gtest/gtest.h>

#include "hostfw/testing/firmware_test.h"
#include "tests/unit/cmdline/test_text.h"

namespace {

class REPLACE_TEXT_TEST : public hostfw::FIRMWARE_TEST {};

struct REPLACE_CASE {
  std::u16string Source;
  std::u16string Search;
  std::u16string Replacement;
  BOOLEAN HonourEscape;
  std::u16string Expected;
};

TEST_F(REPLACE_TEXT_TEST, ReplacesEveryUnescapedOccurrence) {
  // With the escape honoured, `^%x%` stays whole, caret included; without it only the caret stays,
  // giving `^1`. `aaa` becomes `ba` because the scan goes on after a match, so matches do not
  // overlap.
  const REPLACE_CASE CASES[] = {
      {u"a %x% b %x%", u"%x%", u"1", TRUE, u"a 1 b 1"},
      {u"^%x% %x%", u"%x%", u"1", TRUE, u"^%x% 1"},
      {u"^%x% %x%", u"%x%", u"1", FALSE, u"^1 1"},
      {u"%x%", u"%x%", u"\"q\"", TRUE, u"\"q\""},
      {u"aaa", u"aa", u"b", TRUE, u"ba"},
      {u"none", u"%x%", u"1", TRUE, u"none"},
      {u"%x%", u"%x%", u"", TRUE, u""},
  };
  for (const REPLACE_CASE& Case : CASES) {
    CHAR16 Destination[64];
    ASSERT_EQ(ReplaceText(Case.Source.c_str(), Destination, sizeof(Destination), Case.Search.c_str(),
                          Case.Replacement.c_str(), Case.HonourEscape),
              EFI_SUCCESS);
    EXPECT_EQ(TextOf(Destination), Case.Expected);
  }
}

TEST_F(REPLACE_TEXT_TEST, RefusesWhatDoesNotFitAndBadArguments) {
  // Four characters and a canary: "a 12345" needs eight with the terminator.
  CHAR16 Destination[5];
  Destination[4] = u'#';
  // The size is in bytes, terminator included, hence the multiplication.
  EXPECT_EQ(ReplaceText(u"a %x%", Destination, 4 * sizeof(CHAR16), u"%x%", u"12345", TRUE), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Destination[4], u'#');
  // The limit holds even when nothing matches: `abcd` needs five characters, while `abc` below
  // fills the four exactly.
  EXPECT_EQ(ReplaceText(u"abcd", Destination, 4 * sizeof(CHAR16), u"x", u"y", TRUE), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(ReplaceText(u"abc", Destination, 4 * sizeof(CHAR16), u"x", u"y", TRUE), EFI_SUCCESS);
  EXPECT_EQ(TextOf(Destination), u"abc");

  // An empty search or source is an error, whereas an empty replacement is valid and deletes the
  // match.
  EXPECT_EQ(ReplaceText(u"abc", Destination, sizeof(Destination), u"", u"y", TRUE), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ReplaceText(u"", Destination, sizeof(Destination), u"x", u"y", TRUE), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ReplaceText(nullptr, Destination, sizeof(Destination), u"x", u"y", TRUE), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ReplaceText(u"abc", Destination, sizeof(Destination), u"x", nullptr, TRUE), EFI_INVALID_PARAMETER);
}

TEST_F(REPLACE_TEXT_TEST, SourceMayBeTheDestination) {
  CHAR16 Buffer[32] = u"x %v% y %v%";
  // Each replacement is longer than its match, so writing straight over the source would destroy
  // text not yet read. The 11 characters grow to 25, which fit in 32 with the terminator.
  ASSERT_EQ(ReplaceText(Buffer, Buffer, sizeof(Buffer), u"%v%", u"long value", TRUE), EFI_SUCCESS);
  EXPECT_EQ(TextOf(Buffer), u"x long value y long value");
}

}  // namespace
