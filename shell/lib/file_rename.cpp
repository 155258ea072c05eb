/*
 * Renames open files by writing back their file information under a new name, and builds file
 * replacement on top of that. The replacement opens the old file, probes for an unused name beside
 * it, moves the old file there, gives its name to the new one and deletes the old one last.
 */
#include "shell/lib/file_rename.h"

#include "platform/runtime/str16.h"
#include "shell/lib/formatter.h"
#include "shell/lib/library_state.h"
#include "shell/lib/shell_file.h"

EFI_STATUS RenameOpenFile(SHELL_FILE_HANDLE Handle, const CHAR16* NewName) {
  POOL_PTR<EFI_FILE_INFO> Old(gEfiShellProtocol->GetFileInfo(Handle));
  if (!Old) return EFI_DEVICE_ERROR;
  // Size in bytes of the fixed part plus the name with its terminator: "ab" adds 6.
  const UINTN Size = SIZE_OF_EFI_FILE_INFO + StrSize(NewName);
  POOL_PTR<EFI_FILE_INFO> New(static_cast<EFI_FILE_INFO*>(AllocateZeroPool(Size)));
  if (!New) return EFI_OUT_OF_RESOURCES;
  // Only the fixed part is copied, so times and attributes stay as they were while the old name is
  // left behind.
  CopyMem(New.Get(), Old.Get(), SIZE_OF_EFI_FILE_INFO);
  New->Size = Size;
  CopyMem(New->FileName, NewName, StrSize(NewName));
  return gEfiShellProtocol->SetFileInfo(Handle, New.Get());
}

const CHAR16* LastPathElement(const CHAR16* Path) {
  const CHAR16* Last = Path;
  // A path that ends in a separator yields an empty string, not nullptr.
  for (const CHAR16* Char = Path; *Char != 0; ++Char) {
    if (*Char == u'\\' || *Char == u':') Last = Char + 1;
  }
  return Last;
}

EFI_STATUS UnusedNameBeside(const CHAR16* Path, POOL_PTR<CHAR16>* Unused) {
  constexpr UINTN ATTEMPTS = 1000;
  CHAR16 Suffix[16];
  for (UINTN Attempt = 1; Attempt <= ATTEMPTS; ++Attempt) {
    (void)FormatText(Suffix, sizeof(Suffix), u".~%d", Attempt);
    STRING_BUILDER Name;
    if (!Name.TryAppend(Path) || !Name.TryAppend(Suffix)) return EFI_OUT_OF_RESOURCES;
    const EFI_STATUS Status = OpenShellFile(Name.Text(), EFI_FILE_MODE_READ).Status();
    // A successful open means the name is taken. Only EFI_NOT_FOUND proves it free, so any other
    // error ends the search.
    if (!EFI_ERROR(Status)) continue;
    if (Status != EFI_NOT_FOUND) return Status;
    Unused->Reset(Name.Release());
    return EFI_SUCCESS;
  }
  return EFI_ACCESS_DENIED;
}

EFI_STATUS ReplaceByRename(SHELL_FILE_HANDLE Replacement, const CHAR16* TargetPath, const CHAR16* NewName) {
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(TargetPath, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
  if (Opened.IsError()) return Opened.Status();
  SHELL_FILE Old = Opened.TakeValue();
  POOL_PTR<CHAR16> Aside;
  EFI_STATUS Status = UnusedNameBeside(TargetPath, &Aside);
  // Only the last element is passed on, since a bare name keeps the file in its directory.
  if (!EFI_ERROR(Status)) Status = RenameOpenFile(Old.Get(), LastPathElement(Aside.Get()));
  if (EFI_ERROR(Status)) return Status;
  Status = RenameOpenFile(Replacement, NewName);
  // The caller gets the error of this rename, whatever comes of putting the old name back.
  if (EFI_ERROR(Status)) {
    (void)RenameOpenFile(Old.Get(), LastPathElement(TargetPath));
    return Status;
  }
  // The replacement holds the name now; a failure to delete the old file
  // leaves only a stray file beside it, so it does not fail the replacement.
  (void)Old.Delete();
  return EFI_SUCCESS;
}
