/*
 * Opens files through gEfiShellProtocol and ends each handle's ownership exactly once; a shell
 * must be bound before these calls.
 */
#include "shell/lib/shell_file.h"

#include "shell/lib/library_state.h"

SHELL_FILE& SHELL_FILE::operator=(SHELL_FILE&& Other) noexcept {
  // Without this test, a self-move would close the very file it should keep.
  if (this != &Other) {
    (void)Close();
    Handle_ = Other.Release();
  }
  return *this;
}

EFI_STATUS SHELL_FILE::Close() {
  if (Handle_ == nullptr) return EFI_SUCCESS;
  // Released first, so even after a failed CloseFile the destructor does not close the handle
  // again.
  SHELL_FILE_HANDLE Handle = Release();
  return gEfiShellProtocol->CloseFile(Handle);
}

EFI_STATUS SHELL_FILE::Delete() {
  if (Handle_ == nullptr) return EFI_SUCCESS;
  SHELL_FILE_HANDLE Handle = Release();
  return gEfiShellProtocol->DeleteFile(Handle);
}

STATUS_OR<SHELL_FILE> OpenShellFile(const CHAR16* Name, UINT64 OpenMode) {
  SHELL_FILE_HANDLE Handle = nullptr;
  const EFI_STATUS Status = gEfiShellProtocol->OpenFileByName(Name, &Handle, OpenMode);
  if (EFI_ERROR(Status)) return STATUS_OR<SHELL_FILE>::Failure(Status);
  return SHELL_FILE(Handle);
}
