// The geometry of a form: the rows and widths derived from the console or a
// given rectangle, and the rectangles that must be refused.
#include "lantern/layout.h"

#include <gtest/gtest.h>

#include "hostfw/testing/firmware_test.h"

namespace {

class LAYOUT_TEST : public hostfw::FIRMWARE_TEST {};

TEST_F(LAYOUT_TEST, AWholeEightyByTwentyFiveConsoleWithTwoHotKeys) {
  LAYOUT L;
  ASSERT_EQ(ComputeLayout(nullptr, 2, DISPLAY_STYLE::FRAMED, false, &L), EFI_SUCCESS);
  EXPECT_EQ(L.FooterRows, 4U);
  EXPECT_EQ(L.OptionWidth, 27U);
  EXPECT_EQ(L.PromptWidth, 27U);
  EXPECT_EQ(L.HelpWidth, 23U);
  EXPECT_EQ(L.ModalIndent, 13U);
  EXPECT_EQ(L.MenuTop, 3U);
  EXPECT_EQ(L.MenuBottom, 20U);
  EXPECT_EQ(VisibleRows(L), 15U);  // rows 4 to 18
  EXPECT_EQ(HelpColumn(L), 57U);
  EXPECT_EQ(ArrowColumn(L), 55U);

  // Three hot keys take a footer row; the front page has six banner rows.
  ASSERT_EQ(ComputeLayout(nullptr, 3, DISPLAY_STYLE::FRONT_PAGE, false, &L), EFI_SUCCESS);
  EXPECT_EQ(L.FooterRows, 5U);
  EXPECT_EQ(L.MenuBottom, 19U);
  EXPECT_EQ(L.MenuTop, 6U);
}

TEST_F(LAYOUT_TEST, AreasAreRefusedWhenTheyLeaveTheConsoleOrLeaveNoRoom) {
  struct CASE {
    EFI_SCREEN_DESCRIPTOR Area;
    UINTN HotKeys;
    bool Modal;
    EFI_STATUS Expected;
  };
  const CASE CASES[] = {
      {{0, 80, 0, 25}, 0, false, EFI_SUCCESS},
      {{10, 70, 2, 22}, 0, false, EFI_SUCCESS},
      {{0, 81, 0, 25}, 0, false, EFI_INVALID_PARAMETER},   // past the right edge
      {{0, 80, 0, 26}, 0, false, EFI_INVALID_PARAMETER},   // past the bottom
      {{40, 40, 0, 25}, 0, false, EFI_INVALID_PARAMETER},  // empty
      {{50, 40, 0, 25}, 0, false, EFI_INVALID_PARAMETER},
      {{0, 80, 10, 10}, 0, false, EFI_INVALID_PARAMETER},
      {{0, 80, 0, 14}, 0, false, EFI_INVALID_PARAMETER},  // 14 rows: not more than 4 + 10
      {{0, 80, 0, 15}, 0, false, EFI_SUCCESS},
      {{0, 80, 0, 15}, 3, false, EFI_INVALID_PARAMETER},  // the taller footer leaves too little
      // Width 3 passed the old check but made the help width negative; 14
      // leaves no help column, 15 is the narrowest that keeps every width.
      {{0, 3, 0, 25}, 0, false, EFI_INVALID_PARAMETER},
      {{0, 14, 0, 25}, 0, false, EFI_INVALID_PARAMETER},
      {{0, 15, 0, 25}, 0, false, EFI_SUCCESS},
      {{0, 15, 0, 25}, 0, true, EFI_SUCCESS},
  };
  for (const CASE& Case : CASES) {
    LAYOUT L;
    EXPECT_EQ(ComputeLayout(&Case.Area, Case.HotKeys, DISPLAY_STYLE::FRAMED, Case.Modal, &L), Case.Expected)
        << Case.Area.LeftColumn << "," << Case.Area.RightColumn << "," << Case.Area.TopRow << ","
        << Case.Area.BottomRow;
    if (Case.Expected != EFI_SUCCESS) continue;
    // Every width something is wrapped at stays positive.
    EXPECT_GE(L.OptionWidth, 2U);
    EXPECT_GE(L.HelpWidth, 2U);
    EXPECT_GE(L.PromptWidth, 4U);
    EXPECT_GE(L.Width, 2 * L.ModalIndent + 9);
  }
}

}  // namespace
