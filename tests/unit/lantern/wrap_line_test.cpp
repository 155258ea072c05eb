// Line wrapping of prompts, values and help: where lines break, and that every
// call makes progress whatever the width.
#include "lantern/wrap_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how text is cut into lines by calling WrapLine until it has no more to give. Wrap keeps
// one cursor across the calls, which carries the place in the text from line to line, and collects
// the lines as strings to compare. NARROW and WIDE are markers within the text: they take no
// column themselves but set whether the glyphs after them take one or two.
constexpr char16_t NARROW = 0xFFF0;
constexpr char16_t WIDE = 0xFFF1;

// The lines WrapLine makes, each with the width marker its first glyph is drawn in.
std::vector<std::u16string> Wrap(const std::u16string& Text, UINTN Width) {
  std::vector<std::u16string> Lines;
  WRAP_CURSOR Cursor;
  WRAPPED_LINE Line;
  while (WrapLine(CHAR16_VIEW(Text.data(), Text.size()), Width, &Cursor, &Line)) {
    // Makes the glyph width a line starts with visible in the comparison, since a line can begin
    // wide without holding a marker itself.
    std::u16string Shown(Line.Glyph == 2 ? u"<w>" : u"");
    Shown.append(Line.Text.Data, Line.Text.Length);
    Lines.push_back(Shown);
    // Each line takes at least one character, so a text of N characters cannot give more than N
    // lines.
    if (Lines.size() > Text.size() + 1) break;  // no progress: fail below rather than loop
  }
  return Lines;
}

struct CASE {
  const char* Name;
  std::u16string Text;
  UINTN Width;
  std::vector<std::u16string> Lines;
};

TEST(WRAP_LINE, BreaksAtLineEndsBlanksOrInsideAWord) {
  // At width 9, "one two" takes 7 columns and " three" would make it 13, so the line ends at the
  // blank, which is dropped. At width 4, "ab" and a wide "c" fill 2 + 2 columns, and "d" starts
  // the next line still wide.
  const CASE CASES[] = {
      {"fits", u"Boot Mode", 20, {u"Boot Mode"}},
      {"exactly fits", u"abcde", 5, {u"abcde"}},
      {"at the last blank that fits", u"one two three", 9, {u"one two", u"three"}},
      {"a word longer than the width", u"abcdefgh ij", 3, {u"abc", u"def", u"gh", u"ij"}},
      {"CR LF", u"one\r\ntwo", 20, {u"one", u"two"}},
      {"LF CR", u"one\n\rtwo", 20, {u"one", u"two"}},
      {"a lone CR or LF", u"a\rb\nc", 20, {u"a", u"b", u"c"}},
      {"an empty line between breaks", u"a\r\n\r\nb", 20, {u"a", u"", u"b"}},
      {"a trailing break adds nothing", u"a\r\n", 20, {u"a"}},
      {"empty text", u"", 20, {}},
      {"only markers", std::u16string(1, NARROW), 20, {}},
      {"wide glyphs take two columns",
       std::u16string(u"ab") + WIDE + u"cd" + NARROW + u"e",
       4,
       {u"ab" + std::u16string(1, WIDE) + u"c", u"<w>d" + std::u16string(1, NARROW) + u"e"}},
      {"a wide glyph wider than the width still goes on a line",
       std::u16string(1, WIDE) + u"xy",
       1,
       {std::u16string(1, WIDE) + u"x", u"<w>y"}},
      {"a narrow marker before a break makes no empty line",
       std::u16string(1, NARROW) + u"<A>" + NARROW + u"\r" + NARROW + u"<B>" + NARROW + u"\r",
       20,
       {std::u16string(1, NARROW) + u"<A>" + NARROW, std::u16string(1, NARROW) + u"<B>" + NARROW}},
  };
  for (const CASE& Case : CASES) {
    EXPECT_EQ(Wrap(Case.Text, Case.Width), Case.Lines) << Case.Name;
  }
}

TEST(WRAP_LINE, EveryLineTakesACharacterEvenAtWidthZero) {
  const std::u16string Text = u"xyz";
  EXPECT_EQ(Wrap(Text, 0), (std::vector<std::u16string>{u"x", u"y", u"z"}));
  // Counting must agree with the wrapping above: one line for each character.
  EXPECT_EQ(CountWrappedLines(CHAR16_VIEW(Text.data(), Text.size()), 0), 3U);
}

TEST(WRAP_LINE, TextEndsAtItsTerminatorBeforeItsLength) {
  const char16_t Text[] = u"ab\0cd";
  // The length of 5 spans the zero at index 2, but only "ab" counts as text.
  EXPECT_EQ(CountWrappedLines(CHAR16_VIEW(Text, 5), 10), 1U);
}

}  // namespace
