/*
 * Feeds the splitter and its helpers plain strings and compares the argument lists, cursors and
 * cut texts that come back. Whole-line cases go through one helper that splits, copies the
 * arguments and frees the original array, so a case compares ordinary vectors. The later tests
 * call the single-argument reader, the trimmer, the comment cutter and the scanners directly.
 */
#include "shell/core/command_line_split.h"

#include <gtest/gtest.h>

#include "hostfw/testing/firmware_test.h"
#include "shell/core/command_line_search.h"
#include "tests/unit/cmdline/test_text.h"

namespace {

using ARGUMENTS = std::vector<std::u16string>;

class COMMAND_LINE_SPLIT_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  EFI_STATUS Split(const std::u16string& Line, BOOLEAN StripQuotes, ARGUMENTS* Result) {
    // Both outputs start with values that no split would produce. If a failing split left them
    // unset, Argc would still be 99 and the loop below would read through a bad pointer, rather
    // than the case passing on leftover zeros.
    CHAR16** Argv = reinterpret_cast<CHAR16**>(1);
    UINTN Argc = 99;
    const EFI_STATUS Status = SplitCommandLine(Line.c_str(), StripQuotes, &Argv, &Argc);
    Result->clear();
    for (UINTN Index = 0; Index < Argc; ++Index) Result->push_back(Argv[Index]);
    if (Argc == 0) {
      EXPECT_EQ(Argv, nullptr);
    }
    // The texts were copied above because the array is gone after this call.
    FreeArguments(Argv, Argc);
    return Status;
  }
};

struct SPLIT_CASE {
  std::u16string Line;
  ARGUMENTS Stripped;
  ARGUMENTS Kept;
};

TEST_F(COMMAND_LINE_SPLIT_TEST, SplitsOnSpacesHonouringQuotesAndEscapes) {
  // Quotes may open or close inside a word, so x "a b"c d yields "a bc" as one argument. The kept
  // form retains quotes but still resolves carets, and a caret that ends the line vanishes.
  const SPLIT_CASE CASES[] = {
      {u"", {}, {}},
      {u"   ", {}, {}},
      {u"echo a b", {u"echo", u"a", u"b"}, {u"echo", u"a", u"b"}},
      {u"echo \"a    b\"", {u"echo", u"a    b"}, {u"echo", u"\"a    b\""}},
      {u"x \"a b\"c d", {u"x", u"a bc", u"d"}, {u"x", u"\"a b\"c", u"d"}},
      {u"a^\"b", {u"a\"b"}, {u"a\"b"}},
      {u"a^#b a^^b a^ b", {u"a#b", u"a^b", u"a b"}, {u"a#b", u"a^b", u"a b"}},
      {u"\"q ^\" q\"", {u"q \" q"}, {u"\"q \" q\""}},
      // A tab separates nothing, but trimming removes leading and trailing ones.
      {u"\t a\tb \t", {u"a\tb"}, {u"a\tb"}},
      {u"trail^", {u"trail"}, {u"trail"}},
  };
  for (const SPLIT_CASE& Case : CASES) {
    ARGUMENTS Result;
    EXPECT_EQ(Split(Case.Line, TRUE, &Result), EFI_SUCCESS);
    EXPECT_EQ(Result, Case.Stripped) << std::string(Case.Line.begin(), Case.Line.end());
    EXPECT_EQ(Split(Case.Line, FALSE, &Result), EFI_SUCCESS);
    EXPECT_EQ(Result, Case.Kept) << std::string(Case.Line.begin(), Case.Line.end());
  }
}

TEST_F(COMMAND_LINE_SPLIT_TEST, UnterminatedQuoteFailsTheWholeLine) {
  ARGUMENTS Result;
  // The arguments before the broken one must not reach a command on their own.
  EXPECT_EQ(Split(u"rm fs0:\\keep.txt \"x", TRUE, &Result), EFI_INVALID_PARAMETER);
  EXPECT_TRUE(Result.empty());
  EXPECT_EQ(Split(u"\"", FALSE, &Result), EFI_INVALID_PARAMETER);
  // An escaped quote opens nothing, so there is no open quote to fail on.
  EXPECT_EQ(Split(u"a ^\"b", TRUE, &Result), EFI_SUCCESS);
}

TEST_F(COMMAND_LINE_SPLIT_TEST, GetNextArgumentReportsEachFailure) {
  CHAR16 Buffer[8];
  const CHAR16* Cursor = u"  ab  cd";
  ASSERT_EQ(GetNextArgument(&Cursor, Buffer, sizeof(Buffer), TRUE), EFI_SUCCESS);
  EXPECT_EQ(TextOf(Buffer), u"ab");
  // The cursor stops on the separators behind the argument; the next call skips them.
  EXPECT_EQ(TextOf(Cursor), u"  cd");
  ASSERT_EQ(GetNextArgument(&Cursor, Buffer, sizeof(Buffer), TRUE), EFI_SUCCESS);
  EXPECT_EQ(TextOf(Buffer), u"cd");
  // Running out of arguments gives this code, while an open quote below gives EFI_NOT_FOUND, so a
  // caller can tell the two apart.
  EXPECT_EQ(GetNextArgument(&Cursor, Buffer, sizeof(Buffer), TRUE), EFI_INVALID_PARAMETER);

  Cursor = u"a \"b c";
  ASSERT_EQ(GetNextArgument(&Cursor, Buffer, sizeof(Buffer), TRUE), EFI_SUCCESS);
  EXPECT_EQ(GetNextArgument(&Cursor, Buffer, sizeof(Buffer), TRUE), EFI_NOT_FOUND);
  EXPECT_EQ(GetNextArgument(nullptr, Buffer, sizeof(Buffer), TRUE), EFI_INVALID_PARAMETER);
  EXPECT_EQ(GetNextArgument(&Cursor, nullptr, 0, TRUE), EFI_INVALID_PARAMETER);

  // Seven characters fit with the terminator; the eighth is refused, never cut,
  // and the canary after the buffer stays untouched.
  CHAR16 Guarded[9];
  Guarded[8] = u'#';
  Cursor = u"1234567";
  ASSERT_EQ(GetNextArgument(&Cursor, Guarded, 8 * sizeof(CHAR16), TRUE), EFI_SUCCESS);
  EXPECT_EQ(TextOf(Guarded), u"1234567");
  Cursor = u"12345678";
  // The size is in bytes: 16 bytes hold eight units, but eight characters and a terminator need
  // nine.
  EXPECT_EQ(GetNextArgument(&Cursor, Guarded, 8 * sizeof(CHAR16), TRUE), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Guarded[8], u'#');
}

TEST_F(COMMAND_LINE_SPLIT_TEST, TrimsSpacesAndTabsOnlyAtTheEnds) {
  for (const auto& [Line, Trimmed] : std::vector<std::pair<std::u16string, std::u16string>>{
           {u"", u""}, {u" \t ", u""}, {u"\t a b \t", u"a b"}, {u"a", u"a"}}) {
    std::u16string Copy = Line;
    // Trimming edits the buffer in place and leaves the string object's length alone, so the check
    // reads the text from its pointer.
    TrimBlanks(Copy.data());
    EXPECT_EQ(TextOf(Copy.c_str()), Trimmed);
  }
}

TEST_F(COMMAND_LINE_SPLIT_TEST, CommentsPipesAndEscapedSearches) {
  for (const auto& [Line, Cut] : std::vector<std::pair<std::u16string, std::u16string>>{
           {u"echo a#b", u"echo a"}, {u"echo a^#b", u"echo a^#b"}, {u"#all", u""}, {u"none", u"none"}}) {
    std::u16string Copy = Line;
    CutComment(Copy.data());
    EXPECT_EQ(TextOf(Copy.c_str()), Cut);
  }

  const std::pair<const CHAR16*, BOOLEAN> PIPES[] = {
      {u"a | b", TRUE},          {u"a ^| b", FALSE}, {u"\"a | b\"", FALSE},  {u"\"a|b\" | c", TRUE},
      {u"\"a ^\" | b\"", FALSE}, {u"plain", FALSE},  {u"\"open | b", FALSE}, {u"a|", TRUE},
  };
  for (const auto& [Line, Expected] : PIPES) EXPECT_EQ(ContainsPipe(Line), Expected) << TextOf(Line).size();

  const CHAR16* Text = u"%a^%b%";
  EXPECT_EQ(FindUnescaped(Text, u"%"), Text);
  // From index 1 the escaped "%" at index 3 is passed over and the one at index 5 is found.
  EXPECT_EQ(FindUnescaped(Text + 1, u"%"), Text + 5);
  EXPECT_EQ(FindUnescaped(Text, u"x"), nullptr);
  const CHAR16* Set = u"a^|b|c";
  EXPECT_EQ(FindFirstOf(Set, u"|", u'^'), Set + 4);
  // Without a match this search returns the address of the terminator, where FindUnescaped returns
  // null.
  EXPECT_EQ(*FindFirstOf(u"abc", u"|", u'^'), 0);
}

}  // namespace
