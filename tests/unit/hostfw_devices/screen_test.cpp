// The console's screen model: how text lands on the grid.
#include "hostfw/devices/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace hostfw {
namespace {

std::string Row(const SCREEN& Screen, UINTN Row) {
  std::string Text;
  for (UINTN Column = 0; Column < Screen.Columns(); ++Column)
    Text.push_back(static_cast<char>(Screen.Cell(Column, Row).Char));
  while (!Text.empty() && Text.back() == ' ') Text.pop_back();
  return Text;
}

TEST(SCREEN_TEST, StartsInModeZeroOrInTheExtraMode) {
  SCREEN Default;
  EXPECT_EQ(Default.Mode().Mode, 0);
  EXPECT_EQ(Default.Columns(), 80u);
  EXPECT_EQ(Default.Rows(), 25u);
  EXPECT_EQ(Default.Mode().MaxMode, 4);

  SCREEN Extra(132, 43);
  EXPECT_EQ(Extra.Mode().MaxMode, 5);
  EXPECT_EQ(Extra.Mode().Mode, 4);
  EXPECT_EQ(Extra.Columns(), 132u);

  // A size that is already a mode becomes the start mode without a new entry.
  SCREEN Known(100, 31);
  EXPECT_EQ(Known.Mode().MaxMode, 4);
  EXPECT_EQ(Known.Mode().Mode, 2);

  UINTN Columns = 0;
  UINTN Rows = 0;
  EXPECT_EQ(Default.QueryMode(1, &Columns, &Rows), EFI_SUCCESS);
  EXPECT_EQ(Columns, 80u);
  EXPECT_EQ(Rows, 50u);
  EXPECT_EQ(Default.QueryMode(4, &Columns, &Rows), EFI_UNSUPPORTED);
  EXPECT_EQ(Default.SetMode(4), EFI_UNSUPPORTED);
  EXPECT_EQ(Default.SetMode(3), EFI_SUCCESS);
  EXPECT_EQ(Default.Columns(), 128u);
  EXPECT_EQ(Default.Rows(), 40u);
}

TEST(SCREEN_TEST, BrokenModesFailButModeZeroAndTheCurrentOneStay) {
  SCREEN Screen(100, 31);
  EXPECT_FALSE(Screen.BreakMode(0, MODE_FAULT::UNSUPPORTED));
  EXPECT_FALSE(Screen.BreakMode(2, MODE_FAULT::UNSUPPORTED));
  EXPECT_FALSE(Screen.BreakMode(4, MODE_FAULT::DEVICE_ERROR));
  ASSERT_TRUE(Screen.BreakMode(1, MODE_FAULT::UNSUPPORTED));
  ASSERT_TRUE(Screen.BreakMode(3, MODE_FAULT::DEVICE_ERROR));
  UINTN Columns = 0;
  UINTN Rows = 0;
  EXPECT_EQ(Screen.QueryMode(1, &Columns, &Rows), EFI_UNSUPPORTED);
  EXPECT_EQ(Screen.SetMode(1), EFI_UNSUPPORTED);
  EXPECT_EQ(Screen.QueryMode(3, &Columns, &Rows), EFI_SUCCESS);
  EXPECT_EQ(Columns, 128u);
  EXPECT_EQ(Screen.SetMode(3), EFI_DEVICE_ERROR);
  EXPECT_EQ(Screen.Mode().Mode, 2);
  EXPECT_EQ(Screen.Mode().MaxMode, 4);
}

TEST(SCREEN_TEST, CarriageReturnLineFeedAndBackspace) {
  SCREEN Screen;
  EXPECT_EQ(Screen.OutputString(u"abc\r\nde"), EFI_SUCCESS);
  EXPECT_EQ(Row(Screen, 0), "abc");
  EXPECT_EQ(Row(Screen, 1), "de");
  EXPECT_EQ(Screen.Mode().CursorColumn, 2);
  EXPECT_EQ(Screen.Mode().CursorRow, 1);

  // LF alone keeps the column; CR alone returns to column 0 and overwrites.
  Screen.OutputString(u"\nX\rY");
  EXPECT_EQ(Row(Screen, 2), "Y X");
  // Backspace moves back without erasing, and from column 0 to the end of the
  // row above.
  Screen.SetCursorPosition(3, 2);
  Screen.OutputString(u"\b\bZ");
  EXPECT_EQ(Row(Screen, 2), "YZX");
  Screen.SetCursorPosition(0, 2);
  Screen.OutputString(u"\b");
  EXPECT_EQ(Screen.Mode().CursorRow, 1);
  EXPECT_EQ(Screen.Mode().CursorColumn, 79);
  Screen.SetCursorPosition(0, 0);
  Screen.OutputString(u"\b");
  EXPECT_EQ(Screen.Mode().CursorRow, 0);
  EXPECT_EQ(Screen.Mode().CursorColumn, 0);
}

TEST(SCREEN_TEST, WrapsAfterTheLastColumnAndScrollsAtTheBottom) {
  SCREEN Screen;
  std::u16string Full(80, u'x');
  Screen.OutputString(Full.c_str());
  // The cursor moves to the next row as soon as the last column is written.
  EXPECT_EQ(Screen.Mode().CursorRow, 1);
  EXPECT_EQ(Screen.Mode().CursorColumn, 0);
  Screen.OutputString(u"y");
  EXPECT_EQ(Row(Screen, 1), "y");

  Screen.ClearScreen();
  for (int I = 0; I < 25; ++I) {
    std::u16string Line = u"line " + std::u16string(1, static_cast<char16_t>(u'A' + I)) + u"\r\n";
    Screen.OutputString(Line.c_str());
  }
  // 25 line feeds on 25 rows: the first line scrolled off, the cursor sits on
  // the blank bottom row.
  EXPECT_EQ(Row(Screen, 0), "line B");
  EXPECT_EQ(Row(Screen, 23), "line Y");
  EXPECT_EQ(Row(Screen, 24), "");
  EXPECT_EQ(Screen.Mode().CursorRow, 24);

  // Many times round: the rows stay in order.
  for (int I = 0; I < 60; ++I) {
    std::u16string Line = u"n" + std::u16string(1, static_cast<char16_t>(u'0' + I % 10)) + u"\r\n";
    Screen.OutputString(Line.c_str());
  }
  EXPECT_EQ(Row(Screen, 0), "n6");
  EXPECT_EQ(Row(Screen, 23), "n9");
  std::string Dump = Screen.Dump();
  EXPECT_EQ(Dump.substr(0, 9), "n6\nn7\nn8\n");
}

TEST(SCREEN_TEST, AttributesClearAndCursor) {
  SCREEN Screen;
  EXPECT_EQ(Screen.SetAttribute(EfiTextAttr(EFI_YELLOW, EFI_BLUE)), EFI_SUCCESS);
  Screen.OutputString(u"a");
  EXPECT_EQ(Screen.Cell(0, 0).Attribute, 0x1E);
  EXPECT_EQ(Screen.Cell(1, 0).Attribute, 0x07);
  EXPECT_EQ(Screen.SetAttribute(0x100), EFI_UNSUPPORTED);
  EXPECT_EQ(Screen.Mode().Attribute, 0x1E);
  // The wide bit is kept; the character still takes one cell.
  EXPECT_EQ(Screen.SetAttribute(0x9E), EFI_SUCCESS);
  Screen.OutputString(u"w");
  EXPECT_EQ(Screen.Cell(1, 0).Char, u'w');
  EXPECT_EQ(Screen.Mode().CursorColumn, 2);
  EXPECT_EQ(Screen.SetAttribute(0x1E), EFI_SUCCESS);

  // Clearing fills with the current attribute's background and homes the cursor.
  EXPECT_EQ(Screen.ClearScreen(), EFI_SUCCESS);
  EXPECT_EQ(Screen.Cell(79, 24).Attribute, 0x1E);
  EXPECT_EQ(Screen.Cell(0, 0).Char, u' ');
  EXPECT_EQ(Screen.Mode().CursorColumn, 0);
  EXPECT_EQ(Screen.Mode().CursorRow, 0);

  EXPECT_EQ(Screen.SetCursorPosition(79, 24), EFI_SUCCESS);
  EXPECT_EQ(Screen.SetCursorPosition(80, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(Screen.SetCursorPosition(0, 25), EFI_UNSUPPORTED);
  EXPECT_EQ(Screen.Mode().CursorColumn, 79);
  EXPECT_EQ(Screen.EnableCursor(FALSE), EFI_SUCCESS);
  EXPECT_EQ(Screen.Mode().CursorVisible, FALSE);

  Screen.Reset();
  EXPECT_EQ(Screen.Mode().Attribute, 0x07);
  EXPECT_EQ(Screen.Mode().CursorVisible, TRUE);
  EXPECT_EQ(Screen.Cell(0, 0).Attribute, 0x07);
}

TEST(SCREEN_TEST, GlyphsTabsAndTheDump) {
  SCREEN Screen;
  const CHAR16 Box[] = {BOXDRAW_DOWN_RIGHT,
                        BOXDRAW_HORIZONTAL,
                        BOXDRAW_DOUBLE_UP_LEFT,
                        BLOCKELEMENT_LIGHT_SHADE,
                        ARROW_UP,
                        GEOMETRICSHAPE_RIGHT_TRIANGLE,
                        0};
  EXPECT_EQ(Screen.TestString(Box), EFI_SUCCESS);
  EXPECT_EQ(Screen.OutputString(Box), EFI_SUCCESS);
  EXPECT_EQ(Screen.OutputString(u"\tT"), EFI_SUCCESS);
  EXPECT_EQ(Screen.Cell(8, 0).Char, u'T');

  const CHAR16 Bell[] = {u'a', 0x0007, u'b', 0};
  EXPECT_EQ(Screen.TestString(Bell), EFI_UNSUPPORTED);
  Screen.SetCursorPosition(0, 1);
  EXPECT_EQ(Screen.OutputString(Bell), EFI_WARN_UNKNOWN_GLYPH);
  EXPECT_EQ(Screen.Cell(1, 1).Char, 0xFFFD);
  EXPECT_EQ(Screen.Cell(2, 1).Char, u'b');

  std::string Dump = Screen.Dump();
  EXPECT_EQ(Dump.substr(0, Dump.find('\n')),
            "\xE2\x94\x8C\xE2\x94\x80\xE2\x95\x9D\xE2\x96\x91\xE2\x86\x91\xE2\x96\xBA  T");
  // One line per row, blank rows kept as empty lines.
  EXPECT_EQ(std::count(Dump.begin(), Dump.end(), '\n'), 25);
  EXPECT_EQ(Dump.substr(Dump.size() - 3), "\n\n\n");
}

TEST(SCREEN_TEST, TheAttributeDumpListsEveryRunWhereItStarts) {
  SCREEN Screen(10, 3);
  Screen.SetAttribute(0x1F);
  Screen.ClearScreen();
  Screen.SetCursorPosition(2, 1);
  Screen.SetAttribute(0x70);
  Screen.OutputString(u"ab");
  // A blank printed in another colour is a run of its own; the wide bit shows.
  Screen.SetAttribute(0xF0);
  Screen.OutputString(u" ");
  Screen.SetCursorPosition(8, 2);
  Screen.SetAttribute(0x0C);
  Screen.OutputString(u"!");
  EXPECT_EQ(Screen.AttributeDump(), "0:1F\n0:1F 2:70 4:F0 5:1F\n0:1F 8:0C 9:1F\n");
}

TEST(SCREEN_TEST, DamageFollowsScrolls) {
  SCREEN Screen;
  SCREEN::DAMAGE First = Screen.TakeDamage();
  EXPECT_TRUE(First.Cleared);
  EXPECT_EQ(std::count(First.Rows.begin(), First.Rows.end(), true), 25);
  SCREEN::DAMAGE Quiet = Screen.TakeDamage();
  EXPECT_EQ(std::count(Quiet.Rows.begin(), Quiet.Rows.end(), true), 0);

  Screen.OutputString(u"top");
  Screen.SetCursorPosition(0, 24);
  Screen.OutputString(u"x\r\n");
  SCREEN::DAMAGE Damage = Screen.TakeDamage();
  EXPECT_FALSE(Damage.Cleared);
  EXPECT_EQ(Damage.Scrolled, 1u);
  // Row 0 changed before the scroll and so went off the screen; the line
  // written at the bottom is now row 23, and row 24 is new.
  std::vector<bool> Expected(25, false);
  Expected[23] = true;
  Expected[24] = true;
  EXPECT_EQ(Damage.Rows, Expected);
  EXPECT_EQ(Row(Screen, 23), "x");
}

}  // namespace
}  // namespace hostfw
