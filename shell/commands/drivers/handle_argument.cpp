/*
 * Turns a command-line argument into a handle by parsing its number and looking that up.
 */
#include "shell/commands/drivers/handle_argument.h"

#include "shell/lib/handle_numbers.h"
#include "shell/lib/number_text.h"

EFI_HANDLE HandleFromArgument(const CHAR16* Text) {
  UINT64 Number = 0;
  if (Text == nullptr || EFI_ERROR(TextToUint64(Text, &Number, TRUE, FALSE))) return nullptr;
  return IndexToHandle(static_cast<UINTN>(Number));
}
