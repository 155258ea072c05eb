// The parts both editors share: which key is which control code and which
// keys carry modifiers, the file-name rules, and the pointer's scaling.
#include <gtest/gtest.h>

#include <string>

#include "shell/commands/edit/editor_files.h"
#include "shell/commands/edit/editor_keys.h"
#include "shell/commands/edit/editor_pointer.h"

namespace {

constexpr UINT32 VALID = EFI_SHIFT_STATE_VALID;
constexpr UINT32 LEFT_CTRL = VALID | EFI_LEFT_CONTROL_PRESSED;
constexpr UINT32 RIGHT_CTRL = VALID | EFI_RIGHT_CONTROL_PRESSED;
constexpr UINT32 SHIFT = VALID | EFI_LEFT_SHIFT_PRESSED;
constexpr UINT32 ALT = VALID | EFI_LEFT_ALT_PRESSED;

EFI_KEY_DATA Key(UINT16 Scan, CHAR16 Char, UINT32 Shift) { return {{Scan, Char}, {Shift, 0}}; }

TEST(EDITOR_KEYS, ControlKeysArriveAsLettersOrAsCodes) {
  struct CASE {
    EFI_KEY_DATA Key;
    UINTN Code;
    BOOLEAN Modifiers;
  };
  const CASE Cases[] = {
      // Ctrl-S as the letter with a Ctrl state (U-Boot, this host), in
      // either case and with either Ctrl key.
      {Key(0, u's', LEFT_CTRL), 19, TRUE},
      {Key(0, u'S', RIGHT_CTRL), 19, TRUE},
      // ... as the control code with a Ctrl state, or with no state at all.
      {Key(0, 0x13, LEFT_CTRL), 19, TRUE},
      {Key(0, 0x13, 0), 19, FALSE},
      {Key(0, 0x13, VALID), 19, FALSE},
      // Tab and Enter are codes 9 and 13 (the hex editor's Ctrl-I, Ctrl-M).
      {Key(0, 0x09, VALID), 9, FALSE},
      {Key(0, 0x0D, VALID), 13, FALSE},
      // Other modifiers with Ctrl make no control key.
      {Key(0, u's', LEFT_CTRL | EFI_LEFT_SHIFT_PRESSED), 0, TRUE},
      {Key(0, u's', ALT | EFI_LEFT_CONTROL_PRESSED), 0, TRUE},
      {Key(0, u'1', LEFT_CTRL), 0, TRUE},
      // Shift on a printable character is the character's own.
      {Key(0, u'S', SHIFT), 0, FALSE},
      {Key(0, u's', ALT), 0, TRUE},
      {Key(0, u'a', VALID), 0, FALSE},
      // Scan codes are never control keys; Shift on them is a modifier.
      {Key(SCAN_F1, 0, VALID), 0, FALSE},
      {Key(SCAN_UP, 0, SHIFT), 0, TRUE},
      {Key(0, 0x7F, SHIFT), 0, TRUE},
  };
  for (const CASE& Case : Cases) {
    EXPECT_EQ(ControlCodeOf(Case.Key), Case.Code) << std::hex << static_cast<unsigned>(Case.Key.Key.UnicodeChar) << " "
                                                  << Case.Key.KeyState.KeyShiftState;
    EXPECT_EQ(HasModifiers(Case.Key), Case.Modifiers) << std::hex << static_cast<unsigned>(Case.Key.Key.UnicodeChar) << " "
                                                      << Case.Key.KeyState.KeyShiftState;
  }
}

TEST(EDITOR_FILES, FileNamesFollowTheNameRules) {
  const std::u16string Long255(255, u'n');
  const std::u16string Long256(256, u'n');
  const std::u16string InFolder = u"fs0:\\" + std::u16string(300, u'd') + u"\\" + Long255;
  struct CASE {
    std::u16string Name;
    BOOLEAN Valid;
  };
  const CASE Cases[] = {
      {u"a.txt", TRUE},
      {u"fs0:\\dir\\a b.txt", TRUE},
      {Long255, TRUE},
      {Long256, FALSE},
      // Only the part after the last "\" or ":" is measured.
      {InFolder, TRUE},
      {u"fs0:" + Long255, TRUE},
      {u"a*.txt", FALSE},
      {u"a?", FALSE},
      {u"a/b", FALSE},
      {u"a|b", FALSE},
      {u"\"a\"", FALSE},
      {u"<a>", FALSE},
      {u"a\tb", FALSE},
      {u"", TRUE},
  };
  for (const CASE& Case : Cases) {
    EXPECT_EQ(IsValidEditorFileName(reinterpret_cast<const CHAR16*>(Case.Name.c_str())), Case.Valid)
        << std::string(Case.Name.begin(), Case.Name.end());
  }
  EXPECT_FALSE(IsValidEditorFileName(nullptr));
}

TEST(EDITOR_POINTER, MovesScaleToTheScreenAndKeepTheirRemainder) {
  struct CASE {
    INT32 Counts;
    UINTN Cells;
    UINT64 Resolution;
    INT32 Accumulator;
    INT64 Moved;
    INT32 Left;
  };
  const CASE Cases[] = {
      // 8 counts a millimetre on 80 columns: 5 counts a column.
      {10, 80, 8, 0, 2, 0},
      {12, 80, 8, 0, 2, 2},
      {-10, 80, 8, 0, -2, 0},
      // Slow moves add up through the remainder.
      {3, 80, 8, 0, 0, 3},
      {2, 80, 8, 3, 1, 0},
      {16, 25, 8, 0, 1, 0},
      {5, 80, 0, 0, 0, 0},
  };
  for (const CASE& Case : Cases) {
    INT32 Accumulator = Case.Accumulator;
    EXPECT_EQ(PointerCells(Case.Counts, Case.Cells, Case.Resolution, &Accumulator), Case.Moved) << Case.Counts;
    EXPECT_EQ(Accumulator, Case.Left) << Case.Counts;
  }
}

}  // namespace
