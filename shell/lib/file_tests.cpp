/*
 * Classifies names by opening them through the shell protocol and reading the directory bit of the
 * opened handle. Both single-path tests rest on the handle test and close what they opened, while
 * the existence test asks the pattern matcher for a list and discards it.
 */
#include "shell/lib/file_tests.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"

EFI_STATUS IsDirectoryHandle(SHELL_FILE_HANDLE Handle) {
  if (Handle == nullptr || gEfiShellProtocol == nullptr) return EFI_INVALID_PARAMETER;
  EFI_FILE_INFO* Info = gEfiShellProtocol->GetFileInfo(Handle);
  if (Info == nullptr) return EFI_INVALID_PARAMETER;
  // Read out before the information is freed; the result below depends on this copy alone.
  const bool Directory = (Info->Attribute & EFI_FILE_DIRECTORY) != 0;
  FreePool(Info);
  return Directory ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS IsDirectoryPath(const CHAR16* Name) {
  if (Name == nullptr) return EFI_INVALID_PARAMETER;
  if (gEfiShellProtocol == nullptr) return EFI_NOT_READY;
  SHELL_FILE_HANDLE Handle = nullptr;
  const EFI_STATUS OpenStatus = gEfiShellProtocol->OpenFileByName(Name, &Handle, EFI_FILE_MODE_READ);
  if (!EFI_ERROR(OpenStatus)) {
    const EFI_STATUS Status = IsDirectoryHandle(Handle);
    (void)gEfiShellProtocol->CloseFile(Handle);
    return Status;
  }
  // A mapping's root counts as a directory even when it cannot be opened. Only
  // "FS0:" and "FS0:\" name it: "FS0:x" is a file called x.
  POOL_PTR<CHAR16> Root(StrDup(Name));
  if (!Root) return EFI_OUT_OF_RESOURCES;
  // The cast is sound because the text searched is the private copy, which is cut below; Name
  // itself stays untouched.
  CHAR16* Colon = const_cast<CHAR16*>(StrChr(Root.Get(), u':'));
  if (Colon == nullptr) return OpenStatus;
  // Cuts "FS0:\" or "FS0:/" back to "FS0:", the form handed to the mapping lookup.
  if ((Colon[1] == u'\\' || Colon[1] == u'/') && Colon[2] == 0) Colon[1] = 0;
  // Text left after the colon names something below the root, so the open failure stands.
  if (Colon[1] != 0) return OpenStatus;
  return gEfiShellProtocol->GetDevicePathFromMap(Root.Get()) != nullptr ? EFI_SUCCESS : OpenStatus;
}

EFI_STATUS IsFilePath(const CHAR16* Name) {
  if (Name == nullptr) return EFI_INVALID_PARAMETER;
  if (gEfiShellProtocol == nullptr) return EFI_NOT_READY;
  SHELL_FILE_HANDLE Handle = nullptr;
  const EFI_STATUS OpenStatus = gEfiShellProtocol->OpenFileByName(Name, &Handle, EFI_FILE_MODE_READ);
  if (EFI_ERROR(OpenStatus)) return OpenStatus;
  EFI_STATUS Status = IsDirectoryHandle(Handle);
  // Swaps only the two definite answers. EFI_INVALID_PARAMETER passes through, so an unreadable
  // handle is reported neither as a file nor as a directory.
  if (Status == EFI_SUCCESS || Status == EFI_NOT_FOUND) Status = Status == EFI_SUCCESS ? EFI_NOT_FOUND : EFI_SUCCESS;
  (void)gEfiShellProtocol->CloseFile(Handle);
  return Status;
}

EFI_STATUS PathExists(const CHAR16* Name) {
  EFI_SHELL_FILE_INFO* List = nullptr;
  const EFI_STATUS Status = OpenMatchingFiles(Name, EFI_FILE_MODE_READ, &List);
  if (EFI_ERROR(Status)) {
    // A failed match can still have left a list behind, which has to be released here.
    if (List != nullptr) (void)CloseMatchingFiles(&List);
    return Status;
  }
  (void)CloseMatchingFiles(&List);
  return EFI_SUCCESS;
}
