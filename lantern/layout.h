// The screen geometry of one ShowForm: the area the form owns and the rows
// and column widths derived from it (UEFI text consoles count in cells).
#pragma once

#include "platform/uefi/protocols/form_browser2.h"

// Right and Bottom are exclusive: a whole 80 x 25 console is (0, 80, 0, 25).
struct SCREEN_AREA {
  UINTN Left;
  UINTN Right;
  UINTN Top;
  UINTN Bottom;
};

enum class DISPLAY_STYLE : UINT8 { FRAMED = 1, FRONT_PAGE = 2 };

struct LAYOUT {
  SCREEN_AREA Area;
  UINTN Width;  // Right - Left
  UINTN Third;  // Width / 3: the column grid of values, help and key help
  UINTN FooterRows;
  UINTN MenuTop;     // the row of the up arrow; entries start below it
  UINTN MenuBottom;  // the row below the down arrow
  UINTN OptionWidth;
  UINTN PromptWidth;
  UINTN HelpWidth;
  UINTN ModalIndent;
  DISPLAY_STYLE Style;
  bool Modal;
};

// The console's current text mode as an area; EFI_DEVICE_ERROR when the
// console cannot say its size.
EFI_STATUS ConsoleArea(SCREEN_AREA* Area);

// Fills Layout for the console, or for Requested when it is given; 3 hot keys
// make the footer one row taller. EFI_INVALID_PARAMETER when the area leaves
// the console, is empty, has no room for the footer and ten menu rows, or is
// so narrow that a width derived from it (values, help, nested and modal
// prompts, key help) would be below one cell.
EFI_STATUS ComputeLayout(const EFI_SCREEN_DESCRIPTOR* Requested, UINTN HotKeyCount, DISPLAY_STYLE Style, bool Modal,
                         LAYOUT* Layout);

// The rows entries are painted on: MenuTop + 1 up to MenuBottom - 2.
inline UINTN VisibleRows(const LAYOUT& Layout) { return Layout.MenuBottom - Layout.MenuTop - 2; }
// The column of the help text, and of the scroll arrows.
inline UINTN HelpColumn(const LAYOUT& Layout) { return Layout.Area.Right - Layout.HelpWidth; }
inline UINTN ArrowColumn(const LAYOUT& Layout) {
  return Layout.Area.Left + Layout.PromptWidth + Layout.OptionWidth + 1;
}
