/*
 * Saves by writing a complete copy beside the old file and then renaming it over the old name.
 * SaveFileSafely first turns away directories and read-only files, and writes directly when no
 * file of that name exists. If the rename fails, RewriteUnderName deletes the old file and calls
 * the writer again under the real name, with the copy still open as the fallback. Each step that
 * fails shows its message before returning, so callers need not add one.
 */
#include "shell/commands/edit/safe_save.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/lib/file_rename.h"
#include "shell/lib/library_state.h"

namespace {

// The attributes the new file takes over from the old one.
constexpr UINT64 KEPT_ATTRIBUTES = EFI_FILE_VALID_ATTR & ~(EFI_FILE_READ_ONLY | EFI_FILE_DIRECTORY);

// A new file holding the content, or nothing at all: a failed write deletes
// what it made.
EFI_STATUS WriteNewFile(const CHAR16* Name, UINT64 Attributes, CONTENT_WRITER Write, void* Context, STATUS_BAR& Status,
                        SHELL_FILE_HANDLE* Kept) {
  SHELL_FILE_HANDLE File = nullptr;
  const EFI_STATUS Created = gEfiShellProtocol->CreateFile(Name, Attributes, &File);
  if (EFI_ERROR(Created)) {
    Status.Show(STR_EDITOR_CREATE_FAILED.Id, Created);
    return Created;
  }
  EFI_STATUS Written = Write(File, Context);
  // Without Kept the file is finished here, and a failing close counts as a failed write, since a
  // file system may report write errors only then. File is cleared because the handle must not be
  // used after the close.
  if (!EFI_ERROR(Written) && Kept == nullptr) {
    Written = gEfiShellProtocol->CloseFile(File);
    File = nullptr;
  }
  if (EFI_ERROR(Written)) {
    if (File != nullptr) (void)gEfiShellProtocol->DeleteFile(File);
    Status.Show(STR_EDITOR_WRITE_FAILED.Id, Written);
    return Written;
  }
  // The file is handed over still open, and the caller has to close or delete it.
  if (Kept != nullptr) *Kept = File;
  return EFI_SUCCESS;
}

// Without renames the old file goes first and the content is written again
// under its name, the complete copy beside it kept until that worked.
EFI_STATUS RewriteUnderName(const CHAR16* Name, UINT64 Attributes, CONTENT_WRITER Write, void* Context,
                            STATUS_BAR& Status, SHELL_FILE_HANDLE Copy, const CHAR16* CopyName) {
  const EFI_STATUS Deleted = gEfiShellProtocol->DeleteFileByName(Name);
  // Deleting can return a warning, which EFI_ERROR does not count as a failure although the file
  // is still there. Any result but EFI_SUCCESS therefore stops the save, and a warning becomes
  // EFI_ACCESS_DENIED so that callers see an error.
  if (Deleted != EFI_SUCCESS) {
    (void)gEfiShellProtocol->DeleteFile(Copy);
    const EFI_STATUS Failure = EFI_ERROR(Deleted) ? Deleted : EFI_ACCESS_DENIED;
    Status.Show(STR_EDITOR_WRITE_FAILED.Id, Failure);
    return Failure;
  }
  const EFI_STATUS Rewritten = WriteNewFile(Name, Attributes, Write, Context, Status, nullptr);
  if (EFI_ERROR(Rewritten)) {
    (void)gEfiShellProtocol->CloseFile(Copy);
    Status.Show(STR_EDITOR_KEPT_AS.Id, LastPathElement(CopyName), Rewritten);
    return Rewritten;
  }
  (void)gEfiShellProtocol->DeleteFile(Copy);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS SaveFileSafely(const CHAR16* Name, CONTENT_WRITER Write, void* Context, STATUS_BAR& Status) {
  SHELL_FILE_HANDLE Old = nullptr;
  const EFI_STATUS Opened = gEfiShellProtocol->OpenFileByName(Name, &Old, EFI_FILE_MODE_READ);
  // There is no old content to lose, so no copy is needed.
  if (Opened == EFI_NOT_FOUND) return WriteNewFile(Name, 0, Write, Context, Status, nullptr);
  if (EFI_ERROR(Opened)) {
    Status.Show(STR_EDITOR_CREATE_FAILED.Id, Opened);
    return Opened;
  }
  // Info may be null; both refusals below are then skipped and the new file gets no attributes
  // from the old one.
  POOL_PTR<EFI_FILE_INFO> Info(gEfiShellProtocol->GetFileInfo(Old));
  (void)gEfiShellProtocol->CloseFile(Old);
  if (Info && (Info->Attribute & EFI_FILE_DIRECTORY) != 0) {
    Status.Show(STR_EDITOR_DIRECTORY_NOT_SAVED.Id);
    return EFI_LOAD_ERROR;
  }
  if (Info && (Info->Attribute & EFI_FILE_READ_ONLY) != 0) {
    Status.Show(STR_EDITOR_READ_ONLY_NOT_SAVED.Id);
    return EFI_ACCESS_DENIED;
  }
  const UINT64 Attributes = Info ? Info->Attribute & KEPT_ATTRIBUTES : 0;

  POOL_PTR<CHAR16> CopyName;
  const EFI_STATUS Named = UnusedNameBeside(Name, &CopyName);
  if (EFI_ERROR(Named)) {
    Status.Show(STR_EDITOR_CREATE_FAILED.Id, Named);
    return Named;
  }
  SHELL_FILE_HANDLE Copy = nullptr;
  // On failure WriteNewFile has already shown the message, and the old file has not been touched.
  TRY_STATUS(WriteNewFile(CopyName.Get(), Attributes, Write, Context, Status, &Copy));
  if (!EFI_ERROR(ReplaceByRename(Copy, Name, LastPathElement(Name)))) {
    // The handle stays open across the rename, so its close is the last step that can fail, and
    // its status is the result of the save.
    const EFI_STATUS Closed = gEfiShellProtocol->CloseFile(Copy);
    if (EFI_ERROR(Closed)) Status.Show(STR_EDITOR_WRITE_FAILED.Id, Closed);
    return Closed;
  }
  return RewriteUnderName(Name, Attributes, Write, Context, Status, Copy, CopyName.Get());
}
