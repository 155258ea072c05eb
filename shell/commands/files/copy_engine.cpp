#include "shell/commands/files/copy_engine.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/files/directory_entries.h"
#include "shell/commands/files/file_identity.h"
#include "shell/commands/files/file_paths.h"
#include "shell/lib/file_rename.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/overwrite_answer.h"
#include "shell/commands/files/shell_status_of.h"
#include "shell/commands/files/volume_info.h"
#include "shell/lib/break_request.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/open_with_attributes.h"
#include "shell/lib/print.h"
#include "shell/lib/shell_file.h"
#include "shell/lib/strip_quotes.h"

namespace {

// Large blocks keep the calls per byte low: a file up to 1 MiB goes in one
// read, larger ones 1 MiB at a time. When memory is short the block halves,
// down to 4 KiB, rather than the copy failing.
constexpr UINTN LARGEST_COPY_BLOCK = 1u << 20;
constexpr UINTN SMALLEST_COPY_BLOCK = 4096;
constexpr UINT64 READ_WRITE_CREATE = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;

BOOLEAN IsDirectoryInfo(const EFI_FILE_INFO* Info) {
  return Info != nullptr && (Info->Attribute & EFI_FILE_DIRECTORY) != 0;
}

BOOLEAN Exists(const CHAR16* Path) { return !OpenShellFile(Path, EFI_FILE_MODE_READ).IsError(); }

// Running out of memory half-way must not pass for a copy: every such failure
// ends the copy with this message.
SHELL_STATUS OutOfMemory(const COPY_SESSION& Session) {
  PrintLevel2(STR_L2_ALLOCATION_FAILED, Session.CommandName);
  return SHELL_OUT_OF_RESOURCES;
}

// A file that could not even be looked at fails the copy; taking it for
// "no such file" or "not a directory" would copy the wrong thing.
SHELL_STATUS FileFailure(const COPY_SESSION& Session, const CHAR16* Name, EFI_STATUS Status) {
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(Session);
  PrintLevel2(STR_L2_FILE_ERROR, Session.CommandName, Name, Status);
  return ShellStatusOf(Status);
}

// The directory that will hold Path, up to and including its last "\".
POOL_PTR<CHAR16> ParentOf(const CHAR16* Path) {
  return POOL_PTR<CHAR16>(StrnDup(Path, static_cast<UINTN>(LastPathElement(Path) - Path)));
}

// The free space of the volume that will hold Path; FALSE when the volume
// does not tell.
BOOLEAN FreeSpaceFor(const CHAR16* Path, UINT64* Free) {
  POOL_PTR<CHAR16> Parent = ParentOf(Path);
  if (!Parent) return FALSE;
  STATUS_OR<SHELL_FILE> Directory = OpenShellFile(Parent.Get(), EFI_FILE_MODE_READ);
  if (Directory.IsError()) return FALSE;
  POOL_PTR<EFI_FILE_SYSTEM_INFO> Info = GetVolumeInfo(Directory.Value().Get());
  if (!Info) return FALSE;
  *Free = Info->FreeSpace;
  return TRUE;
}

BOOLEAN ParentOpens(const CHAR16* Path) {
  POOL_PTR<CHAR16> Parent = ParentOf(Path);
  if (!Parent) return FALSE;
  if (StrLen(Parent.Get()) == MappingLength(Parent.Get())) return TRUE;
  STATUS_OR<SHELL_FILE> Directory = OpenShellFile(Parent.Get(), EFI_FILE_MODE_READ);
  return !Directory.IsError() && !EFI_ERROR(IsDirectoryHandle(Directory.Value().Get()));
}

// A block for copying In: one byte more than its size (so that the read
// which finds the end needs no second block), in whole 4 KiB, at most 1 MiB.
POOL_PTR<UINT8> CopyBlockFor(SHELL_FILE_HANDLE In, UINTN* BlockSize) {
  UINT64 FileSize = LARGEST_COPY_BLOCK;
  if (EFI_ERROR(gEfiShellProtocol->GetFileSize(In, &FileSize))) FileSize = LARGEST_COPY_BLOCK;
  UINTN Size = FileSize >= LARGEST_COPY_BLOCK
                   ? LARGEST_COPY_BLOCK
                   : (static_cast<UINTN>(FileSize) / SMALLEST_COPY_BLOCK + 1) * SMALLEST_COPY_BLOCK;
  for (;; Size /= 2) {
    POOL_PTR<UINT8> Block(static_cast<UINT8*>(AllocatePool(Size)));
    if (Block || Size <= SMALLEST_COPY_BLOCK) {
      *BlockSize = Size;
      return Block;
    }
  }
}

// Copies all of In (from its start) to Out. A failure has been reported.
SHELL_STATUS CopyData(const COPY_SESSION& Session, SHELL_FILE_HANDLE In, const CHAR16* SourceName,
                      SHELL_FILE_HANDLE Out, const CHAR16* TargetName) {
  UINTN BlockSize = 0;
  POOL_PTR<UINT8> Buffer = CopyBlockFor(In, &BlockSize);
  if (!Buffer) {
    PrintLevel2(STR_L2_ALLOCATION_FAILED, Session.CommandName);
    return SHELL_OUT_OF_RESOURCES;
  }
  for (;;) {
    UINTN Size = BlockSize;
    EFI_STATUS Status = gEfiShellProtocol->ReadFile(In, &Size, Buffer.Get());
    if (EFI_ERROR(Status)) {
      PrintLevel2(STR_L2_READ_ERROR, Session.CommandName, SourceName);
      return ShellStatusOf(Status);
    }
    if (Size == 0) return SHELL_SUCCESS;
    const UINTN Read = Size;
    Status = gEfiShellProtocol->WriteFile(Out, &Size, Buffer.Get());
    if (!EFI_ERROR(Status) && Size != Read) Status = EFI_DEVICE_ERROR;
    if (EFI_ERROR(Status)) {
      PrintLevel2(STR_L2_WRITE_ERROR, Session.CommandName, TargetName);
      return Status == EFI_VOLUME_FULL ? SHELL_VOLUME_FULL : ShellStatusOf(Status);
    }
    if (Read < BlockSize) return SHELL_SUCCESS;
  }
}

// A file system that cannot rename (U-Boot's FAT answers EFI_ACCESS_DENIED)
// gets the finished copy written once more under the target's own name. Only
// then is the old file gone before the new one is complete; should that
// second write fail, the copy beside it is kept rather than deleted.
SHELL_STATUS RewriteInPlace(const COPY_SESSION& Session, SHELL_FILE Copy, const CHAR16* CopyName,
                            const CHAR16* Target) {
  if (STATUS_OR<SHELL_FILE> Old = OpenShellFile(Target, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE); !Old.IsError()) {
    (void)Old.Value().Delete();
  }
  STATUS_OR<SHELL_FILE> Out = OpenShellFile(Target, READ_WRITE_CREATE);
  if (Out.IsError()) {
    PrintLevel2(STR_L2_CP_CREATE_FAILED, Session.CommandName, Target);
    return SHELL_ACCESS_DENIED;
  }
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (EFI_ERROR(gEfiShellProtocol->SetFilePosition(Copy.Get(), 0))) Result = SHELL_DEVICE_ERROR;
  if (Result == SHELL_SUCCESS) Result = CopyData(Session, Copy.Get(), CopyName, Out.Value().Get(), Target);
  // The rewritten file is complete before the copy beside it goes.
  (void)Out.Value().Close();
  if (Result == SHELL_SUCCESS) (void)Copy.Delete();
  return Result;
}

SHELL_STATUS CopyFile(const COPY_SESSION& Session, const CHAR16* Source, const CHAR16* Target) {
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(Source, EFI_FILE_MODE_READ);
  if (Opened.IsError()) {
    PrintLevel2(STR_L2_CP_SOURCE_FAILED, Session.CommandName, Source);
    return SHELL_ACCESS_DENIED;
  }
  const SHELL_FILE In = Opened.TakeValue();
  UINT64 SourceSize = 0;
  (void)gEfiShellProtocol->GetFileSize(In.Get(), &SourceSize);

  // The old target stays whole until the new copy is: the copy is written
  // beside it, so the volume must hold the whole source once more.
  const BOOLEAN Replacing = Exists(Target);
  UINT64 Free = 0;
  if (FreeSpaceFor(Target, &Free) && Free < SourceSize) {
    PrintLevel2(STR_L2_NO_CAPACITY, Session.CommandName);
    return SHELL_VOLUME_FULL;
  }
  POOL_PTR<CHAR16> WriteName;
  if (Replacing) {
    // A destination that cannot be replaced (read-only) is refused before a
    // copy is written beside it.
    if (OpenShellFile(Target, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE).IsError()) {
      PrintLevel2(STR_L2_CP_CREATE_FAILED, Session.CommandName, Target);
      return SHELL_ACCESS_DENIED;
    }
    const EFI_STATUS Status = UnusedNameBeside(Target, &WriteName);
    if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(Session);
    if (EFI_ERROR(Status)) {
      PrintLevel2(STR_L2_CP_CREATE_FAILED, Session.CommandName, Target);
      return SHELL_ACCESS_DENIED;
    }
  } else {
    WriteName.Reset(StrDup(Target));
    if (!WriteName) return OutOfMemory(Session);
  }

  STATUS_OR<SHELL_FILE> Created = OpenShellFile(WriteName.Get(), READ_WRITE_CREATE);
  if (Created.IsError()) {
    PrintLevel2(STR_L2_CP_CREATE_FAILED, Session.CommandName, Target);
    return SHELL_ACCESS_DENIED;
  }
  SHELL_FILE Out = Created.TakeValue();
  const SHELL_STATUS Result = CopyData(Session, In.Get(), Source, Out.Get(), Target);
  if (Result != SHELL_SUCCESS) {
    // A partial copy must not pass for the file.
    (void)Out.Delete();
    return Result;
  }
  if (!Replacing || !EFI_ERROR(ReplaceByRename(Out.Get(), Target, LastPathElement(Target)))) return SHELL_SUCCESS;
  return RewriteInPlace(Session, static_cast<SHELL_FILE&&>(Out), WriteName.Get(), Target);
}

// The contents are read once from the directory itself; none of them is
// opened, nor the directory held open while the levels below are copied.
EFI_STATUS ReadEntriesOf(const CHAR16* Source, EFI_SHELL_FILE_INFO** List) {
  STATUS_OR<SHELL_FILE> Directory = OpenShellFile(Source, EFI_FILE_MODE_READ);
  if (Directory.IsError()) return Directory.Status();
  return ReadDirectoryEntries(Directory.Value().Get(), Source, List);
}

SHELL_STATUS CopyDirectory(COPY_SESSION* Session, const CHAR16* Source, const CHAR16* Target) {
  SHELL_FILE_HANDLE Created = nullptr;
  if (EFI_ERROR(CreateDirectoryByName(Target, &Created))) {
    PrintLevel2(STR_L2_CP_DIRECTORY_FAILED, Session->CommandName, Target);
    return SHELL_ACCESS_DENIED;
  }
  (void)SHELL_FILE(Created).Close();
  POOL_PTR<CHAR16> Into = JoinPath(Target, u"\\");
  if (!Into) return OutOfMemory(*Session);
  EFI_SHELL_FILE_INFO* List = nullptr;
  // A listing that failed part-way is no empty directory: the copy would be
  // short of what the source holds.
  const EFI_STATUS Status = ReadEntriesOf(Source, &List);
  if (EFI_ERROR(Status)) {
    if (List != nullptr) (void)CloseMatchingFiles(&List);
    return FileFailure(*Session, Source, Status);
  }
  if (List == nullptr) return SHELL_SUCCESS;
  const SHELL_STATUS Result = CopyFileList(List, Into.Get(), Session, FALSE);
  (void)CloseMatchingFiles(&List);
  return Result;
}

UINTN CountEntries(EFI_SHELL_FILE_INFO* List) {
  UINTN Count = 0;
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (!IsDotEntry(BASE_CR(Link, EFI_SHELL_FILE_INFO, Link)->FileName)) ++Count;
  }
  return Count;
}

// Where one entry goes. A failure has been reported.
SHELL_STATUS TargetFor(const COPY_SESSION& Session, const EFI_SHELL_FILE_INFO* Entry, const CHAR16* Destination,
                       BOOLEAN OntoDestination, POOL_PTR<CHAR16>* Target) {
  POOL_PTR<CHAR16> Base;
  const EFI_STATUS Status = MakeAbsolutePath(Destination, &Base);
  if (Status == EFI_NOT_FOUND) {
    PrintLevel2(STR_L2_DIRECTORY_NOT_FOUND, Session.CommandName, Destination);
    return SHELL_INVALID_PARAMETER;
  }
  if (EFI_ERROR(Status)) return OutOfMemory(Session);
  *Target = OntoDestination ? static_cast<POOL_PTR<CHAR16>&&>(Base) : JoinPath(Base.Get(), Entry->FileName);
  return Target->Get() == nullptr ? OutOfMemory(Session) : SHELL_SUCCESS;
}

// Refuses a copy of something onto itself or into itself. The names are
// compared as file identities: another mapping name of the same volume, or a
// different spelling of the path, is still the same file, and copying a file
// onto itself would truncate it.
SHELL_STATUS CheckNotSelf(const COPY_SESSION& Session, const EFI_SHELL_FILE_INFO* Entry, const CHAR16* Target) {
  FILE_IDENTITY Source;
  FILE_IDENTITY Destination;
  if (EFI_ERROR(ResolveFileIdentity(Entry->FullName, &Source)) ||
      EFI_ERROR(ResolveFileIdentity(Target, &Destination))) {
    return OutOfMemory(Session);
  }
  if (IsDirectoryInfo(Entry->Info) && !EFI_ERROR(IsDirectoryPath(Target)) && IsWithin(Source, Destination)) {
    PrintLevel2(STR_L2_CP_PARENT, Session.CommandName);
    return SHELL_INVALID_PARAMETER;
  }
  if (IsWithin(Destination, Source)) {
    PrintLevel2(STR_L2_CP_SAME, Session.CommandName);
    return SHELL_INVALID_PARAMETER;
  }
  return SHELL_SUCCESS;
}

}  // namespace

SHELL_STATUS CopyOneItem(COPY_SESSION* Session, const CHAR16* Source, const CHAR16* Target) {
  if (StrCmp(Source, Target) == 0) return SHELL_SUCCESS;
  if (Exists(Target) && !Session->Silent) {
    const OVERWRITE_DECISION Decision = DecideOverwrite(&Session->StoredAnswer);
    if (Decision == OVERWRITE_SKIP) return SHELL_SUCCESS;
    if (Decision == OVERWRITE_ABORT) return SHELL_ABORTED;
  }
  const EFI_STATUS Kind = IsDirectoryPath(Source);
  if (Kind == EFI_NOT_FOUND) return CopyFile(*Session, Source, Target);
  if (Kind == EFI_SUCCESS) return CopyDirectory(Session, Source, Target);
  return FileFailure(*Session, Source, Kind);
}

SHELL_STATUS CopyFileList(EFI_SHELL_FILE_INFO* List, const CHAR16* Destination, COPY_SESSION* Session,
                          BOOLEAN Outermost) {
  CHAR16* Unquoted = nullptr;
  const EFI_STATUS Stripped = StripQuotes(Destination, &Unquoted);
  if (EFI_ERROR(Stripped)) return Stripped == EFI_OUT_OF_RESOURCES ? OutOfMemory(*Session) : SHELL_INVALID_PARAMETER;
  POOL_PTR<CHAR16> DestinationOwner(Unquoted);

  // A destination that does not open is a new name; one that could not be
  // checked for lack of memory is no answer either way.
  const EFI_STATUS DestinationKind = IsDirectoryPath(Unquoted);
  if (DestinationKind == EFI_OUT_OF_RESOURCES) return OutOfMemory(*Session);
  const BOOLEAN IntoDirectory = DestinationKind == EFI_SUCCESS;
  const UINTN Count = CountEntries(List);
  if (!IntoDirectory && Count > 1) {
    PrintLevel2(STR_L2_NOT_A_DIRECTORY, Session->CommandName, Unquoted);
    return SHELL_INVALID_PARAMETER;
  }
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    const EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (IsDotEntry(Entry->FileName) || !IsDirectoryInfo(Entry->Info)) continue;
    if (!Session->Recursive) {
      PrintLevel2(STR_L2_CP_DIRECTORY_NEEDS_R, Session->CommandName);
      return SHELL_INVALID_PARAMETER;
    }
    // A directory may become a new name (cp -r dir copy), but never a file.
    if (!IntoDirectory && Exists(Unquoted)) {
      PrintLevel2(STR_L2_NOT_A_DIRECTORY, Session->CommandName, Unquoted);
      return SHELL_INVALID_PARAMETER;
    }
  }

  SHELL_STATUS Result = SHELL_SUCCESS;
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (Session->BreakSeen || IsBreakRequested()) {
      Session->BreakSeen = TRUE;
      break;
    }
    const EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (IsDotEntry(Entry->FileName) || Entry->FullName == nullptr) continue;
    POOL_PTR<CHAR16> Target;
    Result = TargetFor(*Session, Entry, Unquoted, Count == 1 && !IntoDirectory, &Target);
    if (Result != SHELL_SUCCESS) break;
    if (!ParentOpens(Target.Get())) {
      PrintLevel2(STR_L2_CP_NO_PATH, Session->CommandName, Target.Get());
      Result = SHELL_DEVICE_ERROR;
      break;
    }
    Result = CheckNotSelf(*Session, Entry, Target.Get());
    if (Result != SHELL_SUCCESS) break;
    CleanPath(Target.Get());
    if (!Session->Silent) {
      PrintLevel2(STR_L2_CP_COPYING, Entry->FullName, Target.Get());
    }
    Result = CopyOneItem(Session, Entry->FullName, Target.Get());
    if (Result != SHELL_SUCCESS) break;
  }
  // Quiet (-q, or in a script) means no progress lines, the closing one too.
  if (Result == SHELL_SUCCESS && Outermost && !Session->Silent) PrintLevel2(STR_L2_OK);
  return Result;
}
