/*
 * Opens files by name through the shell protocol and, when creating, first makes the parent
 * directory and afterwards sets the attributes. If a step after the open reports an error, the
 * file is closed again and the handle nulled, so the caller has nothing to release.
 */
#include "shell/lib/open_with_attributes.h"

#include "platform/runtime/str16.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"

namespace {

// Cuts Path after its parent directory: after the last "\" that has something
// after it, or after a ":" followed by a name. FALSE when there is no parent.
bool CutToParent(CHAR16* Path) {
  // "FS0:\a\b" is cut to "FS0:\a\" and "FS0:b" to "FS0:". A final backslash is never a cutting
  // point, so "FS0:\a\" becomes "FS0:\".
  CHAR16* Cut = nullptr;
  for (CHAR16* Char = Path; *Char != 0; ++Char) {
    if (Char[1] == 0) break;
    if (*Char == u'\\' || (*Char == u':' && Char[1] != u'\\')) Cut = Char + 1;
  }
  if (Cut == nullptr) return false;
  *Cut = 0;
  return true;
}

// Works on a copy, since cleaning and cutting change the text in place. Failures are ignored here
// because the open that follows reports its own status.
void MakeParentDirectory(const CHAR16* Name) {
  POOL_PTR<CHAR16> Parent(StrDup(Name));
  if (!Parent) return;
  CleanPath(Parent.Get());
  if (!CutToParent(Parent.Get())) return;
  SHELL_FILE_HANDLE Directory = nullptr;
  if (!EFI_ERROR(CreateDirectoryByName(Parent.Get(), &Directory))) (void)gEfiShellProtocol->CloseFile(Directory);
}

}  // namespace

EFI_STATUS CreateDirectoryByName(const CHAR16* Name, SHELL_FILE_HANDLE* Handle) {
  if (Name == nullptr || Handle == nullptr) return EFI_INVALID_PARAMETER;
  if (gEfiShellProtocol == nullptr) return EFI_NOT_READY;
  return gEfiShellProtocol->CreateFile(Name, EFI_FILE_DIRECTORY, Handle);
}

EFI_STATUS OpenFileWithAttributes(const CHAR16* Name, SHELL_FILE_HANDLE* Handle, UINT64 OpenMode, UINT64 Attributes) {
  if (Name == nullptr || Handle == nullptr) return EFI_INVALID_PARAMETER;
  if (gEfiShellProtocol == nullptr) return EFI_NOT_READY;
  const bool Create = (OpenMode & EFI_FILE_MODE_CREATE) != 0;
  if (Create && (Attributes & EFI_FILE_DIRECTORY) != 0) return CreateDirectoryByName(Name, Handle);
  if (Create) MakeParentDirectory(Name);
  EFI_STATUS Status = gEfiShellProtocol->OpenFileByName(Name, Handle, OpenMode);
  if (EFI_ERROR(Status)) return Status;
  Status = LocateUnicodeCollation();
  if (EFI_ERROR(Status)) {
    (void)gEfiShellProtocol->CloseFile(*Handle);
    *Handle = nullptr;
    return Status;
  }
  // Attributes are applied only when creating, and not to the names NUL and NULL.
  if (!Create || NamesEqual(Name, u"NUL") || NamesEqual(Name, u"NULL")) return EFI_SUCCESS;
  EFI_FILE_INFO* Info = gEfiShellProtocol->GetFileInfo(*Handle);
  // Without file information the file stays open and the attributes are left unset.
  if (Info == nullptr) return EFI_SUCCESS;
  Info->Attribute = Attributes;
  Status = gEfiShellProtocol->SetFileInfo(*Handle, Info);
  // Freed before the status is examined, so both outcomes release it.
  FreePool(Info);
  if (EFI_ERROR(Status)) {
    (void)gEfiShellProtocol->CloseFile(*Handle);
    *Handle = nullptr;
  }
  return Status;
}
