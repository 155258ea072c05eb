/*
 * Builds the status text and paints it on the last row of the screen. Setting a message only
 * formats or copies it and raises a flag; output waits for Draw, which reads the flags, drops an
 * expired message, composes the row and lowers the flags again.
 */
#include "shell/commands/edit/status_bar.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/lib/formatter.h"
#include "shell/lib/hii_text.h"

namespace {

// "|INS|   Help: Ctrl-E" starts this far left of the right edge.
constexpr UINTN MODE_FIELD_FROM_RIGHT = 21;

}  // namespace

// Formats in two passes: the first has no buffer and yields the length, the second fills an array
// of Length + 1 characters. The first pass reads a copy, since reading uses up a VA_LIST and the
// second needs Marker from its start. Ending Marker stays with the caller.
POOL_PTR<CHAR16> FormatMessageV(EFI_HII_HANDLE Package, UINTN MessageId, VA_LIST Marker) {
  POOL_PTR<CHAR16> Format(GetHiiString(Package, static_cast<EFI_STRING_ID>(MessageId), nullptr));
  if (!Format) return {};
  VA_LIST Measure;
  VA_COPY(Measure, Marker);
  const UINTN Length = FormatTextV(nullptr, 0, Format.Get(), Measure);
  VA_END(Measure);
  POOL_PTR<CHAR16> Text = AllocateArray<CHAR16>(Length + 1);
  if (Text) (void)FormatTextV(Text.Get(), (Length + 1) * sizeof(CHAR16), Format.Get(), Marker);
  return Text;
}

POOL_PTR<CHAR16> FormatMessage(EFI_HII_HANDLE Package, UINTN MessageId, ...) {
  VA_LIST Marker;
  VA_START(Marker, MessageId);
  POOL_PTR<CHAR16> Text = FormatMessageV(Package, MessageId, Marker);
  VA_END(Marker);
  return Text;
}

void STATUS_BAR::Show(UINTN MessageId, ...) {
  VA_LIST Marker;
  VA_START(Marker, MessageId);
  // The new text is complete before the old one is released, so an argument may point into the
  // message now shown.
  Text_ = FormatMessageV(Package_, MessageId, Marker);
  VA_END(Marker);
  Changed_ = TRUE;
}

void STATUS_BAR::ShowText(const CHAR16* Text) {
  Text_.Reset(StrDup(Text));
  Changed_ = TRUE;
}

void STATUS_BAR::Draw(const EDITOR_SCREEN& Screen, INTN Row, INTN Column, BOOLEAN InsertMode) {
  if (!NeedsDraw()) return;
  // Marked_ without Changed_ means a key came and no message was set since the last draw, so the
  // old one expires. With both set, the new message survives.
  if (Marked_ && !Changed_) Text_.Reset();
  ROW_TEXT Bar;
  if (!EFI_ERROR(Bar.Start(Screen, Screen.Rows - 1))) {
    if (Row == -1 || Column == -1) {
      Bar.Append(u"  %s", Text());
    } else {
      Bar.Append(u" %d,%d       %s", Row, Column, Text());
    }
    // With 80 columns the field goes to column 59. At 21 columns or fewer it is left out; below 21
    // the unsigned subtraction would wrap.
    if (Screen.Columns > MODE_FIELD_FROM_RIGHT) {
      Bar.Put(Screen.Columns - MODE_FIELD_FROM_RIGHT, InsertMode ? u"|INS|   Help: Ctrl-E" : u"|OVR|   Help: Ctrl-E");
    }
    Bar.Draw(ReverseVideo(Screen.Attribute));
    (void)gST->ConOut->SetAttribute(gST->ConOut, Screen.Attribute);
  }
  ShowCursor(TRUE);
  Changed_ = FALSE;
  Marked_ = FALSE;
  Requested_ = FALSE;
}
