/*
 * Fetches a command's help from the bound shell, trims its end and prints it, optionally behind
 * the command name.
 */
#include "shell/lib/command_help.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

EFI_STATUS PrintCommandHelp(const CHAR16* Command, const CHAR16* Sections, BOOLEAN WithName) {
  if (Command == nullptr) return EFI_INVALID_PARAMETER;
  if (gEfiShellProtocol == nullptr) return EFI_NOT_READY;
  CHAR16* Text = nullptr;
  const EFI_STATUS Status = gEfiShellProtocol->GetHelpText(Command, Sections, &Text);
  if (EFI_ERROR(Status)) return Status;
  // Takes ownership at once, so each return below frees the text.
  POOL_PTR<CHAR16> Owner(Text);
  if (Text == nullptr || *Text == 0) return EFI_NOT_FOUND;
  UINTN Length = StrLen(Text);
  // Trailing blanks and line ends go because the formats below add their own line end;
  // "text\r\n\r\n" would otherwise leave empty rows.
  while (Length != 0 && (Text[Length - 1] == u' ' || Text[Length - 1] == u'\r' || Text[Length - 1] == u'\n')) {
    --Length;
  }
  Text[Length] = 0;
  if (WithName) return PrintAt(-1, -1, u"%H%-14s%N- %s\r\n", Command, Text);
  return PrintAt(-1, -1, u"%N%s\r\n", Text);
}
