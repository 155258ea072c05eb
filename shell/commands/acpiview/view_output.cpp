/*
 * Formats the viewer's messages into a fixed stack buffer and prints them, optionally with the
 * console's foreground colour changed around the text. The public variadic functions only open and
 * close the argument list; the two templates do the work for both character widths.
 */
#include "shell/commands/acpiview/view_output.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/var_args.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/acpiview/view_state.h"
#include "shell/lib/formatter.h"
#include "shell/lib/print.h"

namespace {

constexpr UINTN BACKGROUND_MASK = 0x70;

template <typename FORMAT_CHAR>
void PrintFormatted(const FORMAT_CHAR* Format, VA_LIST Marker) {
  // The formatter is given the size in bytes, 640 for 320 UCS-2 characters.
  CHAR16 Buffer[VIEW_PRINT_CHARACTERS];
  (void)FormatTextV(Buffer, sizeof(Buffer), Format, Marker);
  (void)PrintText(Buffer);
}

template <typename FORMAT_CHAR>
void PrintHighlighted(UINTN Foreground, const FORMAT_CHAR* Format, VA_LIST Marker) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Console = gST->ConOut;
  const BOOLEAN Colour = gAcpiView.Settings.Highlight && Console != nullptr;
  const UINTN Saved = Colour ? static_cast<UINTN>(Console->Mode->Attribute) : 0;
  // The mask keeps the background bits and drops the old foreground: 0x1F with EFI_RED (0x04)
  // becomes 0x14. Without it the two foreground colours would be ORed together.
  if (Colour) (void)Console->SetAttribute(Console, (Saved & BACKGROUND_MASK) | Foreground);
  PrintFormatted(Format, Marker);
  if (Colour) (void)Console->SetAttribute(Console, Saved);
}

}  // namespace

void ViewPrint(const CHAR8* Format, ...) {
  VA_LIST Marker;
  VA_START(Marker, Format);
  // The list is used up by this call, so it cannot be formatted a second time without a new
  // VA_START.
  PrintFormatted(Format, Marker);
  VA_END(Marker);
}

void ViewPrint(const CHAR16* Format, ...) {
  VA_LIST Marker;
  VA_START(Marker, Format);
  PrintFormatted(Format, Marker);
  VA_END(Marker);
}

void ViewPrintHighlighted(UINTN Foreground, const CHAR8* Format, ...) {
  VA_LIST Marker;
  VA_START(Marker, Format);
  PrintHighlighted(Foreground, Format, Marker);
  VA_END(Marker);
}

void ViewPrintHighlighted(UINTN Foreground, const CHAR16* Format, ...) {
  VA_LIST Marker;
  VA_START(Marker, Format);
  PrintHighlighted(Foreground, Format, Marker);
  VA_END(Marker);
}
