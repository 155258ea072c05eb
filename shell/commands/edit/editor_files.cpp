/*
 * Does the file work around an editor's buffer through the shell protocol: judging a name's form,
 * finding a free default name, proving that a new file can be made and loading an existing one in
 * a single read. The steps do not call one another, except that the default name search uses
 * FileExists, so the caller orders them. In particular, ProbeNewFile deletes whatever CreateFile
 * hands it and must only get a name that is not taken.
 */
#include "shell/commands/edit/editor_files.h"

#include "platform/runtime/str16.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/formatter.h"
#include "shell/lib/library_state.h"
#include "shell/lib/shell_file.h"

namespace {

constexpr UINTN MAX_NAME_PART = 255;
// More new files than anyone makes by hand; past them the search gives up.
constexpr UINTN DEFAULT_NAME_ATTEMPTS = 10000;

BOOLEAN IsForbidden(CHAR16 Char) {
  if (Char >= 0x01 && Char <= 0x1F) return TRUE;
  return StrChr(u"\"*/<>?|", Char) != nullptr ? TRUE : FALSE;
}

// The folder a name lies in ("fs0:\a" for "fs0:\a\b.txt", "fs0:" for
// "fs0:b.txt") is a directory; a bare name lies in the current directory.
BOOLEAN ParentIsDirectory(const CHAR16* Name) {
  // Cut ends up as the length of the folder part. A backslash is left out and a colon kept:
  // "fs0:\a\b.txt" gives 6, "fs0:\a", and "fs0:b.txt" gives 4, "fs0:". For "fs0:\b.txt" the colon
  // and the backslash both give 4.
  UINTN Cut = 0;
  BOOLEAN Separated = FALSE;
  for (UINTN Index = 0; Name[Index] != 0; ++Index) {
    if (Name[Index] == u'\\') {
      Cut = Index;
      Separated = TRUE;
    } else if (Name[Index] == u':') {
      Cut = Index + 1;
      Separated = TRUE;
    }
  }
  if (!Separated) return TRUE;
  // "\name" lies in the root of the current volume.
  POOL_PTR<CHAR16> Parent(Cut == 0 ? StrDup(u"\\") : StrnDup(Name, Cut));
  return Parent && !EFI_ERROR(IsDirectoryPath(Parent.Get())) ? TRUE : FALSE;
}

}  // namespace

BOOLEAN IsValidEditorFileName(const CHAR16* Name) {
  if (Name == nullptr) return FALSE;
  UINTN PartLength = 0;
  for (const CHAR16* Char = Name; *Char != 0; ++Char) {
    if (IsForbidden(*Char)) return FALSE;
    // The count restarts at each separator, so only the last part is measured at the end; a longer
    // folder part in the middle passes.
    PartLength = (*Char == u'\\' || *Char == u':') ? 0 : PartLength + 1;
  }
  return PartLength <= MAX_NAME_PART ? TRUE : FALSE;
}

// An open that fails for whatever reason counts as no file.
BOOLEAN FileExists(const CHAR16* Name) { return OpenShellFile(Name, EFI_FILE_MODE_READ).IsError() ? FALSE : TRUE; }

POOL_PTR<CHAR16> MakeDefaultFileName(const CHAR16* Extension) {
  for (UINTN Number = 0; Number < DEFAULT_NAME_ATTEMPTS; ++Number) {
    // The first call has no buffer and only measures; the second gets the size in bytes with the
    // terminator. "NewFile0.txt" measures 12, so 13 characters or 26 bytes are needed.
    const UINTN Length = FormatText(nullptr, 0, u"NewFile%d.%s", Number, Extension);
    POOL_PTR<CHAR16> Name = AllocateArray<CHAR16>(Length + 1);
    if (!Name) return {};
    (void)FormatText(Name.Get(), (Length + 1) * sizeof(CHAR16), u"NewFile%d.%s", Number, Extension);
    if (!FileExists(Name.Get())) return Name;
  }
  return {};
}

EFI_STATUS ProbeNewFile(const CHAR16* Name, STATUS_BAR& Status) {
  // The shell makes the missing directories of a file it creates; a probe
  // must not, so a name in a folder that is not there fails here.
  if (!ParentIsDirectory(Name)) {
    Status.Show(STR_EDITOR_BAD_NAME_OR_DIRECTORY.Id);
    return EFI_NOT_FOUND;
  }
  SHELL_FILE_HANDLE Probe = nullptr;
  const EFI_STATUS Created = gEfiShellProtocol->CreateFile(Name, 0, &Probe);
  if (EFI_ERROR(Created)) {
    // The status picks only the message; the caller still gets the status itself.
    if (Created == EFI_ACCESS_DENIED || Created == EFI_WRITE_PROTECTED || Created == EFI_NO_MEDIA ||
        Created == EFI_MEDIA_CHANGED) {
      Status.Show(STR_EDITOR_ACCESS_DENIED.Id);
    } else if (Created == EFI_DEVICE_ERROR || Created == EFI_VOLUME_CORRUPTED || Created == EFI_VOLUME_FULL) {
      Status.Show(STR_EDITOR_DISK_ERROR.Id);
    } else {
      Status.Show(STR_EDITOR_BAD_NAME_OR_DIRECTORY.Id);
    }
    return Created;
  }
  const EFI_STATUS Deleted = gEfiShellProtocol->DeleteFile(Probe);
  // Compared with EFI_SUCCESS because a delete can end in a warning, which EFI_ERROR does not
  // count as an error although the file may remain. Such a warning is returned as
  // EFI_ACCESS_DENIED, so that callers testing EFI_ERROR see the failure.
  if (Deleted != EFI_SUCCESS) {
    Status.Show(STR_EDITOR_ACCESS_DENIED.Id);
    return EFI_ERROR(Deleted) ? Deleted : EFI_ACCESS_DENIED;
  }
  return EFI_SUCCESS;
}

// *Bytes and *Size are written only after the whole read succeeded, but *ReadOnly is set earlier
// and may have changed on a failure.
EFI_STATUS ReadWholeFile(const CHAR16* Name, POOL_PTR<UINT8>* Bytes, UINTN* Size, BOOLEAN* ReadOnly) {
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(Name, EFI_FILE_MODE_READ);
  if (Opened.IsError()) return Opened.Status();
  SHELL_FILE File = Opened.TakeValue();
  POOL_PTR<EFI_FILE_INFO> Info(gEfiShellProtocol->GetFileInfo(File.Get()));
  if (!Info) return EFI_DEVICE_ERROR;
  if ((Info->Attribute & EFI_FILE_DIRECTORY) != 0) return EFI_INVALID_PARAMETER;
  *ReadOnly = (Info->Attribute & EFI_FILE_READ_ONLY) != 0 ? TRUE : FALSE;
  // Keeps the size within UINTN and the Wanted + 1 below from wrapping to 0.
  if (Info->FileSize > static_cast<UINT64>(~static_cast<UINTN>(0)) - 1) return EFI_OUT_OF_RESOURCES;
  UINTN Wanted = static_cast<UINTN>(Info->FileSize);
  // One byte more than the file, so that an empty file still has a buffer.
  POOL_PTR<UINT8> Data(static_cast<UINT8*>(AllocatePool(Wanted + 1)));
  if (!Data) return EFI_OUT_OF_RESOURCES;
  UINTN Read = Wanted;
  TRY_STATUS(gEfiShellProtocol->ReadFile(File.Get(), &Read, Data.Get()));
  // A short read is an error, since an editor that saved a partly loaded file would cut it off.
  if (Read != Wanted) return EFI_DEVICE_ERROR;
  *Bytes = static_cast<POOL_PTR<UINT8>&&>(Data);
  *Size = Read;
  return EFI_SUCCESS;
}

void SetCurrentDirectoryFromPath() {
  if (gEfiShellProtocol->GetCurDir(nullptr) != nullptr) return;
  const CHAR16* Path = gEfiShellProtocol->GetEnv(u"path");
  if (Path == nullptr) return;
  UINTN End = 0;
  while (Path[End] != 0 && Path[End] != u';') ++End;
  const CHAR16_VIEW Entry(Path, End);
  BOOLEAN HasColon = FALSE;
  // Without a backslash the whole entry is used, "FS0:" as it stands. For "FS0:\efi\tools\" the
  // first backslash is at 4, so Cut is 5. The loop stops there, so a colon counts only before the
  // first backslash.
  UINTN Cut = End;
  for (UINTN Index = 0; Index < End; ++Index) {
    if (Entry[Index] == u':') HasColon = TRUE;
    if (Entry[Index] == u'\\') {
      Cut = Index + 1;
      break;
    }
  }
  if (!HasColon) return;
  POOL_PTR<CHAR16> Directory(Entry.Sub(0, Cut).Dup());
  if (Directory) (void)gEfiShellProtocol->SetCurDir(nullptr, Directory.Get());
}
