/*
 * Turns a format and its arguments into text on standard output and colour changes on the console.
 * The formatting entry points end in PrintAtV, which shields the mark-ups from the formatter,
 * formats, and then walks the result: plain stretches go out through PrintText, mark-ups become
 * SetAttribute calls. Each stretch is written before the next colour change, so text keeps the
 * colour that was in force where it stood. The starting attribute is put back at the end, also
 * after a failed write.
 */
#include "shell/lib/print.h"

#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/uefi/system_table.h"
#include "shell/lib/formatter.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/library_state.h"

namespace {

// The background bits of a console attribute. With 0x17 in force, "%E" keeps 0x10 and adds yellow,
// 0x0E, which gives 0x1E.
constexpr UINTN BACKGROUND_MASK = 0x70;

bool IsMarkUp(CHAR16 Letter) {
  return Letter == u'N' || Letter == u'E' || Letter == u'H' || Letter == u'B' || Letter == u'V';
}

// "V" takes the default branch, and "N" is handled by ApplyMarkUp before it gets here. A letter
// added to IsMarkUp without a case here would come out light green.
UINTN Foreground(CHAR16 Letter) {
  switch (Letter) {
    case u'H':
      return EFI_WHITE;
    case u'E':
      return EFI_YELLOW;
    case u'B':
      return EFI_LIGHTBLUE;
    default:
      return EFI_LIGHTGREEN;
  }
}

// Doubles the "%" of each mark-up, and the one of each "^%" escape, so that the
// formatter hands them through to the mark-up walk.
void ProtectMarkUps(const CHAR16* Format, CHAR16* Buffer, UINTN BufferSize) {
  // In characters, less one for the terminator: 16000 bytes give 7999.
  const UINTN Capacity = BufferSize / sizeof(CHAR16) - 1;
  UINTN Length = 0;
  for (const CHAR16* Start = Format; *Format != 0 && Length < Capacity; ++Format) {
    // The test against Start keeps the look-back from reading before the string.
    const bool Escaped = Format != Start && Format[-1] == u'^';
    if (Format[0] == u'%' && (IsMarkUp(Format[1]) || Escaped)) {
      // A doubled "%" needs two places; stopping here keeps a lone half from reaching the
      // formatter. "%Hhi%N" becomes "%%Hhi%%N", which formats back to "%Hhi%N".
      if (Length + 1 >= Capacity) break;
      Buffer[Length++] = u'%';
    }
    Buffer[Length++] = *Format;
  }
  Buffer[Length] = 0;
}

// Writes Text[0, Length) from our own buffer, terminated in place for the write.
EFI_STATUS PrintSpan(CHAR16* Text, UINTN Length) {
  if (Length == 0) return EFI_SUCCESS;
  const CHAR16 After = Text[Length];
  Text[Length] = 0;
  const EFI_STATUS Status = PrintText(Text);
  // Put back even when the write failed: the caller's walk goes on over the same buffer.
  Text[Length] = After;
  return Status;
}

// Changed stays false without a mark-up, so such a call leaves the console attribute alone.
struct COLOUR_STATE {
  UINTN Saved;
  bool Changed;
};

void ApplyMarkUp(CHAR16 Letter, COLOUR_STATE& Colour) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Console = gST->ConOut;
  const UINTN Attribute = Letter == u'N'
                              ? Colour.Saved
                              : (static_cast<UINTN>(Console->Mode->Attribute) & BACKGROUND_MASK) | Foreground(Letter);
  (void)Console->SetAttribute(Console, Attribute);
  Colour.Changed = true;
}

// Prints formatted text, turning mark-ups into attribute changes. A "^" before
// a "%" is dropped rather than printed and backed over: a redirected output has
// no cursor to move, and at column 0 there is no column to go back to.
EFI_STATUS PrintWithMarkUps(CHAR16* Text, COLOUR_STATE& Colour) {
  CHAR16* Segment = Text;
  for (CHAR16* Cursor = Text; *Cursor != 0; ++Cursor) {
    if (*Cursor != u'%') continue;
    if (Cursor != Text && Cursor[-1] == u'^') {
      // The span stops before the "^", and the next one starts at the "%". "a^%Hb" is written as
      // "a" and then "%Hb", with no colour change.
      TRY_STATUS(PrintSpan(Segment, static_cast<UINTN>(Cursor - 1 - Segment)));
      Segment = Cursor;
      continue;
    }
    if (!IsMarkUp(Cursor[1])) continue;
    TRY_STATUS(PrintSpan(Segment, static_cast<UINTN>(Cursor - Segment)));
    ApplyMarkUp(Cursor[1], Colour);
    // Steps onto the letter; the loop's own increment then passes it.
    ++Cursor;
    Segment = Cursor + 1;
  }
  return PrintSpan(Segment, StrLen(Segment));
}

}  // namespace

EFI_STATUS PrintText(const CHAR16* String) {
  if (String == nullptr) return EFI_INVALID_PARAMETER;
  // WriteFile counts bytes, not characters, and the terminator is not written.
  UINTN Size = StrLen(String) * sizeof(CHAR16);
  if (Size == 0) return EFI_SUCCESS;
  // Both shell protocols are needed to reach a redirected output; without them the text goes
  // straight to the console.
  if (gEfiShellProtocol != nullptr && gEfiShellParametersProtocol != nullptr) {
    return gEfiShellProtocol->WriteFile(gEfiShellParametersProtocol->StdOut, &Size, const_cast<CHAR16*>(String));
  }
  return gST->ConOut->OutputString(gST->ConOut, String);
}

EFI_STATUS PrintAtV(INTN Column, INTN Row, const CHAR16* Format, VA_LIST Marker) {
  if (Format == nullptr) return EFI_INVALID_PARAMETER;
  POOL_PTR<CHAR16> Protected(static_cast<CHAR16*>(AllocatePool(PRINT_WORK_BUFFER_SIZE)));
  POOL_PTR<CHAR16> Formatted(static_cast<CHAR16*>(AllocatePool(PRINT_WORK_BUFFER_SIZE)));
  // If just one allocation succeeded, its POOL_PTR frees it on this return.
  if (!Protected || !Formatted) return EFI_OUT_OF_RESOURCES;

  COLOUR_STATE Colour = {static_cast<UINTN>(gST->ConOut->Mode->Attribute), false};
  ProtectMarkUps(Format, Protected.Get(), PRINT_WORK_BUFFER_SIZE);
  (void)FormatTextV(Formatted.Get(), PRINT_WORK_BUFFER_SIZE, Protected.Get(), Marker);
  // A -1 in either coordinate leaves the cursor where it is.
  if (Column != -1 && Row != -1) {
    (void)gST->ConOut->SetCursorPosition(gST->ConOut, static_cast<UINTN>(Column), static_cast<UINTN>(Row));
  }
  const EFI_STATUS Status = PrintWithMarkUps(Formatted.Get(), Colour);
  if (Colour.Changed && static_cast<UINTN>(gST->ConOut->Mode->Attribute) != Colour.Saved) {
    (void)gST->ConOut->SetAttribute(gST->ConOut, Colour.Saved);
  }
  return Status;
}

EFI_STATUS PrintAscii(const CHAR8* Format, ...) {
  if (Format == nullptr) return EFI_INVALID_PARAMETER;
  CHAR16 Wide[PRINT_ASCII_FORMAT_LENGTH + 1];
  UINTN Length = 0;
  // The cast to UINT8 keeps a byte above 0x7F from being sign-extended where char is signed: 0xE9
  // becomes 0x00E9, not 0xFFE9.
  for (; Format[Length] != '\0' && Length < PRINT_ASCII_FORMAT_LENGTH; ++Length)
    Wide[Length] = static_cast<UINT8>(Format[Length]);
  Wide[Length] = u'\0';
  VA_LIST Marker;
  VA_START(Marker, Format);
  const EFI_STATUS Status = PrintAtV(-1, -1, Wide, Marker);
  VA_END(Marker);
  return Status;
}

EFI_STATUS PrintAt(INTN Column, INTN Row, const CHAR16* Format, ...) {
  VA_LIST Marker;
  VA_START(Marker, Format);
  const EFI_STATUS Status = PrintAtV(Column, Row, Format, Marker);
  VA_END(Marker);
  return Status;
}

EFI_STATUS PrintMessageAt(INTN Column, INTN Row, const CHAR8* Language, EFI_HII_HANDLE HiiHandle, UINTN StringId, ...) {
  EFI_STATUS Missing = EFI_SUCCESS;
  POOL_PTR<CHAR16> Format(GetHiiString(HiiHandle, static_cast<EFI_STRING_ID>(StringId), Language, &Missing));
  // Reasons other than lack of memory are folded into EFI_DEVICE_ERROR.
  if (!Format) return Missing == EFI_OUT_OF_RESOURCES ? Missing : EFI_DEVICE_ERROR;
  VA_LIST Marker;
  VA_START(Marker, StringId);
  const EFI_STATUS Status = PrintAtV(Column, Row, Format.Get(), Marker);
  VA_END(Marker);
  return Status;
}
