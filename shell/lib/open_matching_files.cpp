/*
 * Turns a pattern into a list of open files through the shell protocol, and closes such a list
 * again.
 */
#include "shell/lib/open_matching_files.h"

#include "platform/runtime/pool.h"
#include "shell/lib/library_state.h"
#include "shell/lib/strip_quotes.h"

EFI_STATUS OpenMatchingFiles(const CHAR16* Pattern, UINT64 OpenMode, EFI_SHELL_FILE_INFO** List) {
  if (List == nullptr) return EFI_INVALID_PARAMETER;
  if (gEfiShellProtocol == nullptr) return EFI_NOT_READY;
  CHAR16* Unquoted = nullptr;
  EFI_STATUS Status = StripQuotes(Pattern, &Unquoted);
  if (EFI_ERROR(Status)) return Status;
  POOL_PTR<CHAR16> UnquotedOwner(Unquoted);
  // An existing list is extended, so files from several patterns can be gathered in one.
  if (*List == nullptr) {
    *List = PoolNew<EFI_SHELL_FILE_INFO>();
    if (*List == nullptr) return EFI_OUT_OF_RESOURCES;
    InitializeListHead(&(*List)->Link);
  }
  Status = gEfiShellProtocol->OpenFileList(Unquoted, OpenMode, List);
  // Runs even when opening failed, because the list may hold files from an earlier call; the
  // opening error takes precedence.
  const EFI_STATUS DuplicateStatus = gEfiShellProtocol->RemoveDupInFileList(List);
  if (!EFI_ERROR(Status)) Status = DuplicateStatus;
  // An empty list outweighs any earlier status.
  if (IsListEmpty(&(*List)->Link)) {
    (void)gEfiShellProtocol->FreeFileList(List);
    *List = nullptr;
    return EFI_NOT_FOUND;
  }
  return Status;
}

EFI_STATUS CloseMatchingFiles(EFI_SHELL_FILE_INFO** List) {
  if (List == nullptr || *List == nullptr) return EFI_INVALID_PARAMETER;
  if (gEfiShellProtocol == nullptr) return EFI_NOT_READY;
  return gEfiShellProtocol->FreeFileList(List);
}
