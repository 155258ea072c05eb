/*
 * Keeps a current directory in each mapping entry and mirrors that of the current file system in
 * "cwd". SetCurrentDirectory cleans the path, picks the entry by name or takes the current
 * mapping, stores the directory through ReplaceDirectory and then calls UpdateCwd if that entry is
 * the current one. GetCurrentDirectory reads back from the same entries, or from "cwd" when no
 * name is given.
 */
#include "shell/core/current_directories.h"

#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "shell/core/environment.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/map_list.h"

namespace {

MAP_ENTRY* FindFileSystem(const CHAR16* Name) {
  if (MAP_ENTRY* Entry = FindMapEntry(Name)) return Entry;
  const UINTN Length = StrLen(Name);
  // A name that already ends in ":" has had its exact lookup; only a bare "FS0" is tried again, as
  // "FS0:".
  if (Length != 0 && Name[Length - 1] == u':') return nullptr;
  STRING_BUILDER WithColon;
  if (!WithColon.TryAppend(Name) || !WithColon.TryAppendChar(u':')) return nullptr;
  return FindMapEntry(WithColon.Text());
}

// Directory as "\a\b": one leading "\" (never two), no trailing one; the root
// is nullptr.
EFI_STATUS ReplaceDirectory(MAP_ENTRY* Entry, CHAR16_VIEW Directory) {
  while (!Directory.IsEmpty() && Directory[0] == u'\\') Directory = Directory.From(1);
  while (!Directory.IsEmpty() && Directory[Directory.Length - 1] == u'\\') Directory.Length--;
  CHAR16* NewDir = nullptr;
  if (!Directory.IsEmpty()) {
    STRING_BUILDER Text;
    if (!Text.TryAppendChar(u'\\') || !Text.TryAppend(Directory)) return EFI_OUT_OF_RESOURCES;
    NewDir = Text.Release();
    if (NewDir == nullptr) return EFI_OUT_OF_RESOURCES;
  }
  // The old directory goes only once the new text exists, so running out of memory leaves the
  // entry as it was.
  FreePool(Entry->CurrentDir);
  Entry->CurrentDir = NewDir;
  return EFI_SUCCESS;
}

// Joins name and directory: "FS0:" and "\efi" give "FS0:\efi". It writes through SetEnvInternal
// because SetEnv refuses "cwd"; with no current mapping the variable is left alone.
EFI_STATUS UpdateCwd() {
  const MAP_ENTRY* Current = GetCurrentMapping();
  if (Current == nullptr) return EFI_SUCCESS;
  STRING_BUILDER Cwd;
  if (!Cwd.TryAppend(Current->MapName)) return EFI_OUT_OF_RESOURCES;
  if (Current->CurrentDir != nullptr && !Cwd.TryAppend(Current->CurrentDir)) return EFI_OUT_OF_RESOURCES;
  return SetEnvInternal(u"cwd", Cwd.Text(), TRUE);
}

}  // namespace

CHAR16* GetCurrentDirectory(const CHAR16* FileSystem) {
  if (IsListEmpty(GetMapList())) return nullptr;
  if (FileSystem == nullptr) return GetEnv(u"cwd");
  const MAP_ENTRY* Entry = FindFileSystem(FileSystem);
  if (Entry == nullptr) return nullptr;
  STRING_BUILDER Text;
  if (!Text.TryAppend(Entry->MapName)) return nullptr;
  if (Entry->CurrentDir != nullptr && !Text.TryAppend(Entry->CurrentDir)) return nullptr;
  return Text.Release();
}

EFI_STATUS SetCurrentDirectory(const CHAR16* FileSystem, const CHAR16* Directory) {
  if (Directory == nullptr) return EFI_INVALID_PARAMETER;
  if (IsListEmpty(GetMapList())) return EFI_NOT_FOUND;
  // A directory without a mapping name is taken from the volume root, so it is
  // cleaned as a rooted path: its ".." elements can never climb above it.
  STRING_BUILDER Rooted;
  if (StrChr(Directory, u':') == nullptr && !Rooted.TryAppendChar(u'\\')) return EFI_OUT_OF_RESOURCES;
  if (!Rooted.TryAppend(Directory)) return EFI_OUT_OF_RESOURCES;
  POOL_PTR<CHAR16> Clean(StrDup(Rooted.Text()));
  if (!Clean) return EFI_OUT_OF_RESOURCES;
  CleanPath(Clean.Get());
  const CHAR16_VIEW Text(Clean.Get());

  MAP_ENTRY* Entry = nullptr;
  if (FileSystem != nullptr) {
    Entry = FindFileSystem(FileSystem);
    // A named file system and a second mapping name inside Directory could contradict each other,
    // so any ":" is refused.
    if (Entry == nullptr || StrChr(Text.Data, u':') != nullptr) return EFI_INVALID_PARAMETER;
    TRY_STATUS(ReplaceDirectory(Entry, Text));
  } else {
    const CHAR16* Colon = StrChr(Text.Data, u':');
    CHAR16_VIEW Rest = Text;
    if (Colon != nullptr) {
      // The name keeps its ":", the form in which the mapping table is searched: in "FS1:\efi" the
      // colon is at 3, NameLength is 4, Name is "FS1:" and Rest is "\efi".
      const UINTN NameLength = static_cast<UINTN>(Colon - Text.Data) + 1;
      POOL_PTR<CHAR16> Name(StrnDup(Text.Data, NameLength));
      if (!Name) return EFI_OUT_OF_RESOURCES;
      Entry = FindMapEntry(Name.Get());
      if (Entry == nullptr) return EFI_NOT_FOUND;
      Rest = Text.From(NameLength);
    } else {
      Entry = GetCurrentMapping();
      if (Entry == nullptr) return EFI_NOT_FOUND;
    }
    // "FS1:" alone switches file systems and keeps FS1:'s own directory; a
    // text that only cleans down to "FS1:" ("FS1:a\..") means its root.
    const UINTN Length = StrLen(Directory);
    if (Length == 0 || Directory[Length - 1] != u':') TRY_STATUS(ReplaceDirectory(Entry, Rest));
    // Comes after ReplaceDirectory, so a failure there leaves the current file system unchanged.
    SetCurrentMapping(Entry);
  }
  return Entry == GetCurrentMapping() ? UpdateCwd() : EFI_SUCCESS;
}
