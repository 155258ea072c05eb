/*
 * Finds files by pattern or by directory handle and returns them as shell file lists. A pattern is
 * cleaned and split at its colon; the mapping's root is opened and SearchDirectory descends one
 * path element per call, reading each directory through ForEachEntry. Listing a handle needs no
 * pattern, but first needs the directory's path, either recorded or rebuilt through "..". Opening
 * a list resolves the path against the current directory, runs the pattern search and then opens
 * what was found. Results are collected in a private list first, so a failed search leaves no
 * partial matches with the caller.
 */
#include "shell/core/find_files.h"

#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "shell/core/current_directories.h"
#include "shell/core/file_handle.h"
#include "shell/core/file_handle_paths.h"
#include "shell/core/shell_file_list.h"
#include "shell/core/shell_file_services.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/library_state.h"
#include "shell/lib/map_list.h"

namespace {

// Directory entries are read into one buffer that grows when an entry with a
// long name does not fit.
constexpr UINTN FIRST_ENTRY_BUFFER_SIZE = SIZE_OF_EFI_FILE_INFO + 256 * sizeof(CHAR16);

CHAR16* JoinPath(CHAR16_VIEW Directory, const CHAR16* Name) {
  STRING_BUILDER Text;
  if (!Text.TryAppend(Directory) || !Text.TryAppendChar(u'\\') || !Text.TryAppend(Name)) return nullptr;
  CHAR16* Result = Text.Release();
  if (Result != nullptr) CleanPath(Result);
  return Result;
}

// Calls Visit(Info) for each entry of Directory, from its first entry on.
template <typename VISIT>
EFI_STATUS ForEachEntry(EFI_FILE_PROTOCOL* Directory, VISIT Visit) {
  // The handle may already have been read from, and a directory read continues where the last one
  // stopped.
  TRY_STATUS(Directory->SetPosition(Directory, 0));
  UINTN Capacity = FIRST_ENTRY_BUFFER_SIZE;
  POOL_PTR<EFI_FILE_INFO> Info(static_cast<EFI_FILE_INFO*>(AllocatePool(Capacity)));
  if (!Info) return EFI_OUT_OF_RESOURCES;
  for (;;) {
    // Read overwrites Size with the entry's length, so it must be set to the full capacity again
    // on each turn.
    UINTN Size = Capacity;
    EFI_STATUS Status = Directory->Read(Directory, &Size, Info.Get());
    if (Status == EFI_BUFFER_TOO_SMALL) {
      // Size now holds the length needed. The read position has not moved, so the next turn
      // fetches the same entry into the larger buffer.
      Capacity = Size;
      Info.Reset(static_cast<EFI_FILE_INFO*>(AllocatePool(Capacity)));
      if (!Info) return EFI_OUT_OF_RESOURCES;
      continue;
    }
    TRY_STATUS(Status);
    // A successful read of zero bytes marks the end of the directory.
    if (Size == 0) return EFI_SUCCESS;
    // Info is reused for the next entry, so Visit must copy what it wants to keep. An error from
    // Visit ends the walk and is returned.
    TRY_STATUS(Visit(Info.Get()));
  }
}

// Appends every entry of Directory, whose shell path is Path, to List.
EFI_STATUS ListDirectory(EFI_FILE_PROTOCOL* Directory, const CHAR16* Path, EFI_SHELL_FILE_INFO* List) {
  return ForEachEntry(Directory, [&](const EFI_FILE_INFO* Info) -> EFI_STATUS {
    POOL_PTR<CHAR16> FullName(JoinPath(Path, Info->FileName));
    if (!FullName) return EFI_OUT_OF_RESOURCES;
    EFI_SHELL_FILE_INFO* Entry = CreateFileListEntry(FullName.Get(), Info->FileName, Info);
    if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
    InsertTailList(&List->Link, &Entry->Link);
    return EFI_SUCCESS;
  });
}

// The shell path of a directory handle that was not opened by name: its names
// up to the root, found through "..".
CHAR16* WalkUpToRoot(EFI_FILE_PROTOCOL* Directory) {
  // Tail grows at the front: for a handle on \efi\boot it goes from "" to "\boot" to "\efi\boot".
  // The result carries no mapping name, and for the root it stays empty.
  POOL_PTR<CHAR16> Tail(StrDup(u""));
  if (!Tail) return nullptr;
  EFI_FILE_PROTOCOL* Current = Directory;
  for (;;) {
    POOL_PTR<EFI_FILE_INFO> Info(ShellGetFileInfo(Current));
    EFI_FILE_PROTOCOL* Parent = nullptr;
    const bool HasParent = !EFI_ERROR(Current->Open(Current, &Parent, u"..", EFI_FILE_MODE_READ, 0));
    // The parent is opened through Current, so Current is closed only afterwards. The starting
    // handle belongs to the caller and stays open.
    if (Current != Directory) (void)Current->Close(Current);
    // The root ends the climb, either because ".." does not open or because its own name is empty.
    // A parent opened on this last turn still has to be closed.
    if (!HasParent || !Info || Info->FileName[0] == 0) {
      if (HasParent) (void)Parent->Close(Parent);
      break;
    }
    STRING_BUILDER Level;
    if (!Level.TryAppendChar(u'\\') || !Level.TryAppend(Info->FileName) || !Level.TryAppend(Tail.Get())) {
      (void)Parent->Close(Parent);
      return nullptr;
    }
    Tail.Reset(Level.Release());
    if (!Tail) {
      (void)Parent->Close(Parent);
      return nullptr;
    }
    Current = Parent;
  }
  return Tail.Release();
}

CHAR16* DirectoryPath(EFI_FILE_PROTOCOL* Directory) {
  if (const CHAR16* Recorded = FindHandlePath(Directory)) {
    // A root is recorded with all its mapping names: the first one names it.
    const CHAR16* End = StrChr(Recorded, u';');
    return End == nullptr ? StrDup(Recorded) : StrnDup(Recorded, static_cast<UINTN>(End - Recorded));
  }
  return WalkUpToRoot(Directory);
}

bool MatchesElement(const CHAR16* Name, const CHAR16* Element) {
  // The collation protocol is looked up on first need. Without it the name is compared as a whole
  // instead of being matched as a pattern.
  if (gUnicodeCollation == nullptr && EFI_ERROR(LocateUnicodeCollation())) return StrAsciiICmp(Name, Element) == 0;
  return gUnicodeCollation->MetaiMatch(gUnicodeCollation, Name, Element) != FALSE;
}

bool IsDotEntry(const CHAR16* Name) { return StrCmp(Name, u".") == 0 || StrCmp(Name, u"..") == 0; }

// One level of the search: Pattern is what is left below Directory (whose
// shell path is Path). Matches are moved to Output.
EFI_STATUS SearchDirectory(EFI_FILE_PROTOCOL* Directory, const CHAR16* Path, CHAR16* Pattern,
                           EFI_SHELL_FILE_INFO* Output) {
  if (*Pattern == u'\\') ++Pattern;
  CHAR16* Rest = Pattern;
  while (*Rest != 0 && *Rest != u'\\') ++Rest;
  const bool MoreFollows = *Rest != 0;
  // Nothing is left of the pattern, so the directory itself is the match. This is how "fs0:\"
  // yields the root: the separator is skipped and an empty element remains.
  if (Rest == Pattern && !MoreFollows) {
    POOL_PTR<EFI_FILE_INFO> Info(ShellGetFileInfo(Directory));
    if (!Info) return EFI_DEVICE_ERROR;
    EFI_SHELL_FILE_INFO* Entry = CreateFileListEntry(Path, Info->FileName, Info.Get());
    if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
    InsertTailList(&Output->Link, &Entry->Link);
    return EFI_SUCCESS;
  }
  *Rest = 0;
  // Pattern is cut at Rest just long enough to copy one element, so it must be writable. For
  // "\efi\*.efi" the element is "efi" and Rest is "\*.efi". The separator is put back because the
  // recursive calls read the rest from the same buffer.
  POOL_PTR<CHAR16> Element(StrDup(Pattern));
  if (MoreFollows) *Rest = u'\\';
  if (!Element) return EFI_OUT_OF_RESOURCES;

  return ForEachEntry(Directory, [&](const EFI_FILE_INFO* Info) -> EFI_STATUS {
    if (!MatchesElement(Info->FileName, Element.Get())) return EFI_SUCCESS;
    POOL_PTR<CHAR16> FullName(JoinPath(Path, Info->FileName));
    if (!FullName) return EFI_OUT_OF_RESOURCES;
    if (!MoreFollows) {
      EFI_SHELL_FILE_INFO* Entry = CreateFileListEntry(FullName.Get(), Info->FileName, Info);
      if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
      InsertTailList(&Output->Link, &Entry->Link);
      return EFI_SUCCESS;
    }
    // Elements still follow, so only directories can lead to a match. Descending into "." or ".."
    // would search this level or its parent again, since a wildcard can match them too.
    if (IsDotEntry(Info->FileName) || (Info->Attribute & EFI_FILE_DIRECTORY) == 0) return EFI_SUCCESS;
    EFI_FILE_PROTOCOL* Child = nullptr;
    // A directory that cannot be opened is passed over, so the search goes on with its siblings.
    // Errors from inside an opened child do stop the whole search.
    if (EFI_ERROR(Directory->Open(Directory, &Child, Info->FileName, EFI_FILE_MODE_READ, 0))) return EFI_SUCCESS;
    const EFI_STATUS Status = SearchDirectory(Child, FullName.Get(), Rest, Output);
    (void)Child->Close(Child);
    return Status;
  });
}

}  // namespace

// Lists the directory into a private list first, so an error leaves *FileList as it was. When
// *FileList is null the new list is handed over; otherwise its entries are moved to the end of the
// caller's list. An empty directory succeeds with no entries.
EFI_STATUS EFIAPI ShellFindFilesInDir(SHELL_FILE_HANDLE FileDirHandle, EFI_SHELL_FILE_INFO** FileList) {
  if (FileDirHandle == nullptr || FileList == nullptr) return EFI_INVALID_PARAMETER;
  EFI_FILE_PROTOCOL* Directory = FileFromShellHandle(FileDirHandle);
  POOL_PTR<CHAR16> Path(DirectoryPath(Directory));
  if (!Path) return EFI_OUT_OF_RESOURCES;
  EFI_SHELL_FILE_INFO* List = CreateFileList();
  if (List == nullptr) return EFI_OUT_OF_RESOURCES;
  const EFI_STATUS Status = ListDirectory(Directory, Path.Get(), List);
  if (EFI_ERROR(Status)) {
    (void)ShellFreeFileList(&List);
    return Status;
  }
  if (*FileList == nullptr) {
    *FileList = List;
    return EFI_SUCCESS;
  }
  while (!IsListEmpty(&List->Link)) {
    LIST_ENTRY* Link = List->Link.ForwardLink;
    RemoveEntryList(Link);
    InsertTailList(&(*FileList)->Link, Link);
  }
  // Every entry has been moved out by now, so this frees the emptied list without touching what
  // the caller received.
  return ShellFreeFileList(&List);
}

EFI_STATUS EFIAPI ShellFindFiles(const CHAR16* FilePattern, EFI_SHELL_FILE_INFO** FileList) {
  if (FilePattern == nullptr || FileList == nullptr || StrChr(FilePattern, u':') == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *FileList = nullptr;
  POOL_PTR<CHAR16> Pattern(StrDup(FilePattern));
  if (!Pattern) return EFI_OUT_OF_RESOURCES;
  CleanPath(Pattern.Get());
  CHAR16* Colon = const_cast<CHAR16*>(StrChr(Pattern.Get(), u':'));
  // For "fs0:\efi\*" the colon is at index 3, so MapName takes four characters, "fs0:". What
  // follows the colon stays in Pattern's writable copy, as SearchDirectory requires.
  POOL_PTR<CHAR16> MapName(StrnDup(Pattern.Get(), static_cast<UINTN>(Colon - Pattern.Get()) + 1));
  if (!MapName) return EFI_OUT_OF_RESOURCES;
  const MAP_ENTRY* Mapping = FindMapEntry(MapName.Get());
  if (Mapping == nullptr) return EFI_NOT_FOUND;
  SHELL_FILE_HANDLE Root = nullptr;
  TRY_STATUS(ShellOpenRoot(Mapping->DevicePath, &Root));
  EFI_SHELL_FILE_INFO* List = CreateFileList();
  if (List == nullptr) {
    (void)ShellCloseFile(Root);
    return EFI_OUT_OF_RESOURCES;
  }
  // Names are given with the mapping as the caller wrote it ("fs0:" stays).
  const EFI_STATUS Status = SearchDirectory(FileFromShellHandle(Root), MapName.Get(), Colon + 1, List);
  (void)ShellCloseFile(Root);
  // A search that ran without error but matched nothing is reported as EFI_NOT_FOUND, so a
  // successful caller gets at least one entry.
  if (EFI_ERROR(Status) || IsListEmpty(&List->Link)) {
    (void)ShellFreeFileList(&List);
    return EFI_ERROR(Status) ? Status : EFI_NOT_FOUND;
  }
  *FileList = List;
  return EFI_SUCCESS;
}

// Adds the matches to a list that must already exist, unlike ShellFindFiles, which hands out a new
// one.
EFI_STATUS EFIAPI ShellOpenFileList(CHAR16* Path, UINT64 OpenMode, EFI_SHELL_FILE_INFO** FileList) {
  if (Path == nullptr || FileList == nullptr || *FileList == nullptr) return EFI_INVALID_PARAMETER;
  POOL_PTR<CHAR16> Clean(StrDup(Path));
  if (!Clean) return EFI_OUT_OF_RESOURCES;
  CleanPath(Clean.Get());
  const CHAR16* Relative = Clean.Get();
  if (Relative[0] == u'.' && Relative[1] == u'\\') Relative += 2;
  POOL_PTR<CHAR16> Full;
  if (StrChr(Relative, u':') == nullptr) {
    POOL_PTR<CHAR16> Cwd(GetCurrentDirectory(nullptr));
    if (!Cwd) return EFI_NOT_FOUND;
    CHAR16_VIEW Base(Cwd.Get());
    if (Relative[0] == u'\\') {
      const CHAR16* Colon = StrChr(Cwd.Get(), u':');
      if (Colon == nullptr) return EFI_NOT_FOUND;
      // A path from the volume root keeps only the mapping of the current directory: with
      // "FS0:\efi", "\a" is resolved from "FS0:", while "a" is resolved from "FS0:\efi".
      Base = Base.Sub(0, static_cast<UINTN>(Colon - Cwd.Get()) + 1);
    }
    STRING_BUILDER Text;
    if (!Text.TryAppend(Base) || !Text.TryAppendChar(u'\\') || !Text.TryAppend(Relative)) return EFI_OUT_OF_RESOURCES;
    Full.Reset(Text.Release());
    if (!Full) return EFI_OUT_OF_RESOURCES;
    CleanPath(Full.Get());
    Relative = Full.Get();
  }
  EFI_SHELL_FILE_INFO* Found = nullptr;
  // Returning here leaves the caller's list unchanged, as no entry has been moved yet.
  TRY_STATUS(ShellFindFiles(Relative, &Found));
  bool Opened = false;
  while (!IsListEmpty(&Found->Link)) {
    LIST_ENTRY* Link = Found->Link.ForwardLink;
    RemoveEntryList(Link);
    // The entry moves to the caller's list before it is opened, so files that fail to open are
    // listed too, with the reason in their Status.
    InsertTailList(&(*FileList)->Link, Link);
    EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (Entry->Handle == nullptr) {
      Entry->Status = ShellOpenFileByName(Entry->FullName, &Entry->Handle, OpenMode);
      Opened = Opened || !EFI_ERROR(Entry->Status);
    }
  }
  (void)ShellFreeFileList(&Found);
  // One file opened here is enough for success; callers must look at each entry's Status to learn
  // about the others.
  return Opened ? EFI_SUCCESS : EFI_NOT_FOUND;
}
