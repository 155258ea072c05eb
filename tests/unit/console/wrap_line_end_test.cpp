// Line ends that follow a wrap at the last column, left out by the logger.
#include "shell/core/wrap_line_end.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/console/console_fixture.h"

namespace {

using WrapLineEndTest = CONSOLE_TEST;

TEST_F(WrapLineEndTest, OnlyALineEndRightAfterAWrapGoes) {
  struct CASE {
    std::u16string Text;
    UINTN Column;
    BOOLEAN AtWrapBefore;
    std::u16string Printed;
    BOOLEAN AtWrapAfter;
  };
  // A screen of 4 columns.
  const CASE Cases[] = {
      {u"abcd\r\nef", 0, FALSE, u"abcdef", FALSE},
      {u"abcd\nef", 0, FALSE, u"abcdef", FALSE},
      {u"abc\r\nef", 0, FALSE, u"abc\r\nef", FALSE},
      {u"cd\r\n", 2, FALSE, u"cd", FALSE},
      {u"abcd", 0, FALSE, u"abcd", TRUE},
      {u"\r\nx", 3, TRUE, u"x", FALSE},
      // After the wrap only one line end goes; a second is a blank row on purpose.
      {u"abcd\r\n\r\nx", 0, FALSE, u"abcd\r\nx", FALSE},
      // A carriage return or backspace after the wrap is no line end.
      {u"abcd\rx", 0, FALSE, u"abcd\rx", FALSE},
      {u"ab\bcde\r\n", 0, FALSE, u"ab\bcde", FALSE},
      {u"abcdefgh\r\n", 0, FALSE, u"abcdefgh", FALSE},
  };
  for (const CASE& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Text.begin(), Case.Text.end()));
    BOOLEAN AtWrap = Case.AtWrapBefore;
    POOL_PTR<CHAR16> Kept;
    ASSERT_EQ(DropLineEndsAfterWraps(Case.Text.c_str(), Case.Column, 4, &AtWrap, &Kept), EFI_SUCCESS);
    EXPECT_EQ(std::u16string(Kept ? Kept.Get() : Case.Text.c_str()), Case.Printed);
    EXPECT_EQ(Kept.Get() == nullptr, Case.Printed == Case.Text);
    EXPECT_EQ(AtWrap, Case.AtWrapAfter);
  }
}

}  // namespace
