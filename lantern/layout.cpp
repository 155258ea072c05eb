#include "lantern/layout.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

// The footer box grows a row for every three hot keys.
constexpr UINTN FOOTER_BASE_ROWS = 4;
constexpr UINTN HOT_KEYS_PER_ROW = 3;
// Below the footer and the frame, a form needs this many rows.
constexpr UINTN MIN_MENU_ROWS = 10;
constexpr UINTN FRAMED_TITLE_ROWS = 3;
constexpr UINTN FRONT_PAGE_BANNER_ROWS = 6;

// Each width something is wrapped, padded or cut to, as the painters derive
// it; none may be below one cell, or wrapping could not progress and the
// unsigned arithmetic would wrap around.
bool DerivedWidthsFit(const LAYOUT& L) {
  const INTN Width = static_cast<INTN>(L.Width);
  const INTN Third = static_cast<INTN>(L.Third);
  const INTN Modal = static_cast<INTN>(L.ModalIndent);
  const INTN Widths[] = {
      Third + 1 - 1,              // a value, wrapped at OptionWidth - 1
      Third - 3 - 1,              // help, wrapped at HelpWidth - 1
      Width - 2 * Third - 1 - 3,  // a nested question's prompt: PromptWidth - 1 - 2
      Third - 2,                  // the first key-help column
      Width - 2 * Modal - 6 - 2,  // a nested prompt in a modal form
  };
  for (INTN W : Widths) {
    if (W < 1) return false;
  }
  return true;
}

}  // namespace

EFI_STATUS ConsoleArea(SCREEN_AREA* Area) {
  UINTN Columns = 0;
  UINTN Rows = 0;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  if (Out == nullptr || Out->Mode == nullptr ||
      EFI_ERROR(Out->QueryMode(Out, static_cast<UINTN>(Out->Mode->Mode), &Columns, &Rows))) {
    return EFI_DEVICE_ERROR;
  }
  *Area = {0, Columns, 0, Rows};
  return EFI_SUCCESS;
}

EFI_STATUS ComputeLayout(const EFI_SCREEN_DESCRIPTOR* Requested, UINTN HotKeyCount, DISPLAY_STYLE Style, bool Modal,
                         LAYOUT* Layout) {
  SCREEN_AREA Console;
  EFI_STATUS Status = ConsoleArea(&Console);
  if (EFI_ERROR(Status)) return Status;
  LAYOUT L = {};
  L.Area = Console;
  if (Requested != nullptr) {
    if (Requested->RightColumn > Console.Right || Requested->BottomRow > Console.Bottom ||
        Requested->LeftColumn >= Requested->RightColumn || Requested->TopRow >= Requested->BottomRow) {
      return EFI_INVALID_PARAMETER;
    }
    L.Area = {Requested->LeftColumn, Requested->RightColumn, Requested->TopRow, Requested->BottomRow};
  }
  L.FooterRows = HotKeyCount / HOT_KEYS_PER_ROW + FOOTER_BASE_ROWS;
  if (L.Area.Bottom - L.Area.Top <= L.FooterRows + MIN_MENU_ROWS) return EFI_INVALID_PARAMETER;
  L.Width = L.Area.Right - L.Area.Left;
  L.Third = L.Width / 3;
  L.ModalIndent = L.Width / 6;
  if (!DerivedWidthsFit(L)) return EFI_INVALID_PARAMETER;
  L.OptionWidth = L.Third + 1;
  L.HelpWidth = L.Third - 3;
  L.PromptWidth = L.Width - 2 * L.Third - 1;
  L.Style = Style;
  L.Modal = Modal;
  L.MenuBottom = L.Area.Bottom - L.FooterRows - 1;
  L.MenuTop = L.Area.Top + (Style == DISPLAY_STYLE::FRONT_PAGE ? FRONT_PAGE_BANNER_ROWS : FRAMED_TITLE_ROWS);
  *Layout = L;
  return EFI_SUCCESS;
}
