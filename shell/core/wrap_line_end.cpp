#include "shell/core/wrap_line_end.h"

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_input.h"

namespace {

// The length of a line end at Text, 0 when there is none.
UINTN LineEndAt(const CHAR16* Text) {
  if (Text[0] == CHAR_LINEFEED) return 1;
  return Text[0] == CHAR_CARRIAGE_RETURN && Text[1] == CHAR_LINEFEED ? 2 : 0;
}

// Follows the cursor over Text; Out, when given, receives the text without
// the line ends that follow a wrap. Returns how many characters those are.
UINTN Walk(const CHAR16* Text, UINTN Column, UINTN Columns, BOOLEAN* AtWrap, CHAR16* Out) {
  UINTN Dropped = 0;
  BOOLEAN Wrapped = *AtWrap;
  if (Wrapped) Column = 0;
  for (UINTN Index = 0; Text[Index] != 0;) {
    const UINTN LineEnd = Wrapped ? LineEndAt(Text + Index) : 0;
    Wrapped = FALSE;
    if (LineEnd != 0) {
      Dropped += LineEnd;
      Index += LineEnd;
      continue;
    }
    const CHAR16 Char = Text[Index++];
    if (Out != nullptr) *Out++ = Char;
    if (Char == CHAR_CARRIAGE_RETURN) {
      Column = 0;
    } else if (Char == CHAR_BACKSPACE) {
      if (Column > 0) --Column;
    } else if (Char >= u' ' && ++Column >= Columns) {
      Column = 0;
      Wrapped = TRUE;
    }
  }
  if (Out != nullptr) *Out = 0;
  *AtWrap = Wrapped;
  return Dropped;
}

}  // namespace

EFI_STATUS DropLineEndsAfterWraps(const CHAR16* String, UINTN Column, UINTN Columns, BOOLEAN* AtWrap,
                                  POOL_PTR<CHAR16>* Kept) {
  Kept->Reset(nullptr);
  if (Columns == 0) return EFI_SUCCESS;
  BOOLEAN Ends = *AtWrap;
  if (Walk(String, Column, Columns, &Ends, nullptr) == 0) {
    *AtWrap = Ends;
    return EFI_SUCCESS;
  }
  Kept->Reset(static_cast<CHAR16*>(AllocatePool(StrSize(String))));
  if (!*Kept) return EFI_OUT_OF_RESOURCES;
  (void)Walk(String, Column, Columns, AtWrap, Kept->Get());
  return EFI_SUCCESS;
}
