// An open file of the bound shell protocol that closes when its owner goes,
// so that a command's early returns cannot leave files open.
#pragma once

#include "platform/runtime/status_or.h"
#include "platform/uefi/protocols/shell.h"

class SHELL_FILE {
 public:
  SHELL_FILE() = default;
  explicit SHELL_FILE(SHELL_FILE_HANDLE Handle) : Handle_(Handle) {}
  SHELL_FILE(const SHELL_FILE&) = delete;
  SHELL_FILE& operator=(const SHELL_FILE&) = delete;
  SHELL_FILE(SHELL_FILE&& Other) noexcept : Handle_(Other.Release()) {}
  SHELL_FILE& operator=(SHELL_FILE&& Other) noexcept;
  ~SHELL_FILE() { (void)Close(); }

  SHELL_FILE_HANDLE Get() const { return Handle_; }
  explicit operator bool() const { return Handle_ != nullptr; }
  [[nodiscard]] SHELL_FILE_HANDLE Release() {
    SHELL_FILE_HANDLE Handle = Handle_;
    Handle_ = nullptr;
    return Handle;
  }
  // Closes now, for a caller that wants the close's own result (a write that
  // the close flushes); EFI_SUCCESS when nothing is open.
  EFI_STATUS Close();
  // Deletes the file, which closes it (a warning when it could only be closed).
  EFI_STATUS Delete();

 private:
  SHELL_FILE_HANDLE Handle_ = nullptr;
};

// OpenFileByName of the bound shell protocol: the open file, or why not.
STATUS_OR<SHELL_FILE> OpenShellFile(const CHAR16* Name, UINT64 OpenMode);
