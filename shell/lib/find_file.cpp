/*
 * Resolves a name to an existing file by building candidate paths and trying to open each one.
 * FindFile goes through the places to look, and FindFileWithExtensions repeats that whole search
 * for each extension. Candidates are pool strings: the one that exists is handed to the caller,
 * the others are freed on the way.
 */
#include "shell/lib/find_file.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/lib/library_state.h"

namespace {

CHAR16* Joined(CHAR16_VIEW Directory, CHAR16_VIEW Name) {
  const bool NeedsSeparator = Directory.Length == 0 || Directory[Directory.Length - 1] != u'\\';
  // Drops one leading backslash so the joint has a single one: "FS0:\" and "\a" give "FS0:\a".
  if (Name.Length != 0 && Name[0] == u'\\') Name = Name.From(1);
  STRING_BUILDER Path;
  if (!Path.TryAppend(Directory) || (NeedsSeparator && !Path.TryAppendChar(u'\\')) || !Path.TryAppend(Name)) {
    return nullptr;
  }
  return Path.Release();
}

// Takes ownership of Path: it comes back when the file exists and is freed otherwise. A nullptr
// from a failed join therefore counts as not found, and the search goes on.
CHAR16* ExistingOrNull(CHAR16* Path) {
  if (Path != nullptr && IsExistingFile(Path)) return Path;
  FreePool(Path);
  return nullptr;
}

}  // namespace

BOOLEAN IsExistingFile(const CHAR16* Path) {
  if (gEfiShellProtocol == nullptr || Path == nullptr || Path[0] == 0) return FALSE;
  SHELL_FILE_HANDLE Handle = nullptr;
  if (EFI_ERROR(gEfiShellProtocol->OpenFileByName(Path, &Handle, EFI_FILE_MODE_READ))) return FALSE;
  EFI_FILE_INFO* Info = gEfiShellProtocol->GetFileInfo(Handle);
  const BOOLEAN IsFile = Info != nullptr && (Info->Attribute & EFI_FILE_DIRECTORY) == 0;
  FreePool(Info);
  (void)gEfiShellProtocol->CloseFile(Handle);
  return IsFile;
}

CHAR16* FindFile(const CHAR16* FileName) {
  if (FileName == nullptr || FileName[0] == 0) return nullptr;
  // Returns a copy even for the name as given, because the caller frees every result.
  if (IsExistingFile(FileName)) return StrDup(FileName);
  if (gEfiShellProtocol == nullptr) return nullptr;

  // The shell's strings stay valid until the next prompt.
  if (const CHAR16* Cwd = gEfiShellProtocol->GetEnv(u"cwd")) {
    if (CHAR16* Found = ExistingOrNull(Joined(Cwd, FileName))) return Found;
  }
  const CHAR16* SearchPath = gEfiShellProtocol->GetEnv(u"path");
  if (SearchPath == nullptr) return nullptr;
  const CHAR16* Entry = SearchPath;
  while (*Entry != 0) {
    const CHAR16* End = StrChr(Entry, u';');
    const UINTN Length = End != nullptr ? static_cast<UINTN>(End - Entry) : StrLen(Entry);
    // Empty entries, as in "a;;b", are skipped; joined, they would name the root directory.
    if (Length != 0) {
      if (CHAR16* Found = ExistingOrNull(Joined(CHAR16_VIEW(Entry, Length), FileName))) return Found;
    }
    Entry += Length;
    if (*Entry == u';') ++Entry;
  }
  return nullptr;
}

CHAR16* FindFileWithExtensions(const CHAR16* FileName, const CHAR16* Extensions) {
  if (CHAR16* Found = FindFile(FileName)) return Found;
  const CHAR16* Extension = Extensions;
  while (Extension != nullptr && *Extension != 0) {
    const CHAR16* End = StrChr(Extension, u';');
    const UINTN Length = End != nullptr ? static_cast<UINTN>(End - Extension) : StrLen(Extension);
    STRING_BUILDER Name;
    if (!Name.TryAppend(FileName) || !Name.TryAppend(CHAR16_VIEW(Extension, Length))) return nullptr;
    // Runs the full search per extension, so "x.NSH" in the last "path" entry beats "x.EFI" in the
    // current directory.
    if (CHAR16* Found = FindFile(Name.Text())) return Found;
    Extension += Length;
    if (*Extension == u';') ++Extension;
  }
  return nullptr;
}
