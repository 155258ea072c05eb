// The command history and its walk, and where file-name completion looks.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/str16.h"
#include "shell/core/line_history.h"
#include "shell/core/tab_completion.h"
#include "tests/unit/console/console_fixture.h"

namespace {

using LineHistoryTest = CONSOLE_TEST;

// Makes the end of a walk comparable, since a string can't be built from null.
std::u16string Text(const CHAR16* Line) { return Line == nullptr ? u"(none)" : std::u16string(Line); }

TEST_F(LineHistoryTest, KeepsTheLast32LinesDuplicatesIncluded) {
  LIST_ENTRY History;
  InitializeListHead(&History);
  for (int Line = 1; Line <= 33; ++Line) {
    const std::u16string Number = Line == 33 ? u"32" : std::u16string(1, static_cast<char16_t>(u'0' + Line % 10));
    ASSERT_EQ(AddHistoryLine(&History, reinterpret_cast<const CHAR16*>(Number.c_str())), EFI_SUCCESS);
  }
  EXPECT_EQ(HistoryLength(&History), 32u);
  // A walk positioned at the list head is outside the lines: down gives the oldest, up the newest.
  // Hence the reset before HistoryUp below.
  HISTORY_WALK Walk{&History, &History};
  EXPECT_EQ(Text(HistoryDown(&Walk)), u"2");  // the first line went
  Walk.Position = &History;
  EXPECT_EQ(Text(HistoryUp(&Walk)), u"32");
  FreeHistory(&History);
  EXPECT_TRUE(IsListEmpty(&History));
}

TEST_F(LineHistoryTest, WalkStopsAtBothEnds) {
  LIST_ENTRY History;
  InitializeListHead(&History);
  HISTORY_WALK Walk{&History, &History};
  EXPECT_EQ(HistoryUp(&Walk), nullptr);
  EXPECT_EQ(HistoryDown(&Walk), nullptr);
  for (const CHAR16* Line : {u"a", u"b", u"c"}) ASSERT_EQ(AddHistoryLine(&History, Line), EFI_SUCCESS);
  std::u16string Seen;
  // Four steps up over three lines give c, b, a and a again. Three steps down then give b, c and c
  // again.
  for (int Step = 0; Step < 4; ++Step) Seen += Text(HistoryUp(&Walk));
  for (int Step = 0; Step < 3; ++Step) Seen += Text(HistoryDown(&Walk));
  EXPECT_EQ(Seen, u"cbaabcc");
  FreeHistory(&History);
}

TEST_F(LineHistoryTest, CompletionLooksAtTheLastPathElementOfTheLastWord) {
  // WordStart is where the last word begins, its opening quote included. PartStart is where the
  // text to complete begins: in "type fs0:\efi\bo" the word starts at 5 and "bo" at 14.
  struct CASE {
    std::u16string Line;
    UINTN WordStart;
    UINTN PartStart;
  };
  const CASE Cases[] = {
      {u"", 0, 0},
      {u"ty", 0, 0},
      {u"type fs0:\\efi\\bo", 5, 14},
      {u"type fs0:", 5, 9},
      {u"cd \"my dir\\sub", 3, 11},
      {u"a \"b c\" d", 8, 8},
  };
  for (const CASE& Case : Cases) {
    // No case expects 99, so a start that was never stored is noticed.
    UINTN Word = 99;
    EXPECT_EQ(FindCompletionStart(CHAR16_VIEW(reinterpret_cast<const CHAR16*>(Case.Line.data()), Case.Line.size()),
                                  &Word),
              Case.PartStart)
        << std::string(Case.Line.begin(), Case.Line.end());
    EXPECT_EQ(Word, Case.WordStart);
  }
}

TEST_F(LineHistoryTest, CompletionPatternFollowsTheCurrentDirectory) {
  // A relative word goes behind the current directory, with a backslash added if it lacks one. A
  // leading backslash keeps only the volume, a word with its own volume ignores the directory, and
  // an opening quote is dropped.
  struct CASE {
    std::u16string Word;
    const CHAR16* CurrentDir;
    std::u16string Pattern;
  };
  const CASE Cases[] = {
      {u"al", u"FS1:\\", u"FS1:\\al*"},
      {u"sub\\x", u"FS0:\\efi", u"FS0:\\efi\\sub\\x*"},
      {u"\\boot", u"FS0:\\efi\\tools", u"FS0:\\boot*"},
      {u"fs2:\\a", u"FS0:\\", u"fs2:\\a*"},
      {u"\"my dir\\s", u"FS0:\\", u"FS0:\\my dir\\s*"},
      {u"x", nullptr, u"x*"},
  };
  for (const CASE& Case : Cases) {
    CHAR16* Pattern = BuildCompletionPattern(
        CHAR16_VIEW(reinterpret_cast<const CHAR16*>(Case.Word.data()), Case.Word.size()), Case.CurrentDir);
    ASSERT_NE(Pattern, nullptr);
    EXPECT_EQ(std::u16string(Pattern), Case.Pattern);
    // The pattern is a pool buffer that the caller owns.
    FreePool(Pattern);
  }
}

}  // namespace
