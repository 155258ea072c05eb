// The attributes the display engine paints with (EFI_TEXT_ATTR values).
#pragma once

#include "platform/uefi/base.h"

constexpr UINTN ATTR_MENU = 0x70;        // the menu area, prompts and values
constexpr UINTN ATTR_SUBTITLE = 0x71;    // subtitle prompts, help text, front-page banners
constexpr UINTN ATTR_GRAYED = 0x78;      // a grayed row
constexpr UINTN ATTR_HIGHLIGHT = 0x07;   // the highlighted row, the key help
constexpr UINTN ATTR_ARROW = 0x7C;       // scroll arrows in the menu area
constexpr UINTN ATTR_MORE = 0x7E;        // the help pager's marks
constexpr UINTN ATTR_FRAME = 0x1F;       // title and footer frames, the title
constexpr UINTN ATTR_DIALOG = 0x17;      // dialogs and popups
constexpr UINTN ATTR_CHOICE = 0x3F;      // the highlighted choice of a selection popup
constexpr UINTN ATTR_ERROR_MARK = 0x0C;  // the "!!" input error mark
constexpr UINTN ATTR_CHANGED = 0x0E;     // "Configuration changed"
constexpr UINTN ATTR_CLEAR = 0x00;       // the status line's blanks, a whole-screen clear
// The wide-glyph bit: text after a 0xFFF1 marker is drawn two cells a glyph.
constexpr UINTN ATTR_WIDE = 0x80;
