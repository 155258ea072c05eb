#include "shell/commands/files/move_list.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/files/delete_tree.h"
#include "shell/commands/files/file_identity.h"
#include "shell/commands/files/file_paths.h"
#include "shell/lib/file_rename.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/overwrite_answer.h"
#include "shell/lib/break_request.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"
#include "shell/lib/shell_file.h"
#include "shell/lib/strip_quotes.h"

namespace {

struct MOVE_DESTINATION {
  POOL_PTR<CHAR16> Path;  // absolute and cleaned
  UINT64 Attribute = 0;
  // The entries go into it, each under its own name.
  BOOLEAN IsDirectory = FALSE;
  // Written with a closing "\", it names a directory, which is not there:
  // nothing moves.
  BOOLEAN MissingDirectory = FALSE;
  // The last name of the argument as typed, when it matched an existing
  // entry: "ABC.txt" where the match is abc.txt.
  POOL_PTR<CHAR16> TypedName;
};

SHELL_STATUS ResolveMoveDestination(const CHAR16* Argument, BOOLEAN SingleSource, MOVE_DESTINATION* Destination) {
  CHAR16* Unquoted = nullptr;
  const EFI_STATUS Stripped = StripQuotes(Argument, &Unquoted);
  if (EFI_ERROR(Stripped)) return Stripped == EFI_OUT_OF_RESOURCES ? SHELL_OUT_OF_RESOURCES : SHELL_INVALID_PARAMETER;
  POOL_PTR<CHAR16> UnquotedOwner(Unquoted);
  const UINTN Length = StrLen(Unquoted);
  const BOOLEAN NamesDirectory = Length > 0 && (Unquoted[Length - 1] == u'\\' || Unquoted[Length - 1] == u'/');

  // Opened for reading only: looking for the destination must not create it.
  EFI_SHELL_FILE_INFO* Matches = nullptr;
  if (Unquoted[0] != u'\\' && !EFI_ERROR(OpenMatchingFiles(Unquoted, EFI_FILE_MODE_READ, &Matches)) &&
      Matches != nullptr) {
    SCOPE_EXIT CloseMatches([&Matches] { (void)CloseMatchingFiles(&Matches); });
    LIST_ENTRY* First = Matches->Link.ForwardLink;
    if (First->ForwardLink != &Matches->Link) {
      PrintLevel2(STR_L2_AMBIGUOUS_DESTINATION, u"mv", Unquoted);
      return SHELL_INVALID_PARAMETER;
    }
    const EFI_SHELL_FILE_INFO* Match = BASE_CR(First, EFI_SHELL_FILE_INFO, Link);
    Destination->Attribute = Match->Info == nullptr ? 0 : Match->Info->Attribute;
    Destination->IsDirectory = (Destination->Attribute & EFI_FILE_DIRECTORY) != 0;
    if (!Destination->IsDirectory && !SingleSource) {
      PrintLevel2(STR_L2_DESTINATION_IS_FILE, u"mv", Unquoted);
      return SHELL_INVALID_PARAMETER;
    }
    Destination->Path.Reset(StrDup(Match->FullName));
    if (!NamesDirectory) Destination->TypedName.Reset(StrDup(LastPathElement(Unquoted)));
  } else {
    const EFI_STATUS Status = MakeAbsolutePath(Unquoted, &Destination->Path);
    if (Status == EFI_NOT_FOUND) {
      if (Unquoted[0] != u'\\') {
        PrintLevel2(STR_L2_NO_CURRENT_DIRECTORY, u"mv");
      }
      return SHELL_INVALID_PARAMETER;
    }
    if (EFI_ERROR(Status)) return SHELL_OUT_OF_RESOURCES;
    Destination->IsDirectory = !EFI_ERROR(IsDirectoryPath(Destination->Path.Get()));
  }
  if (!Destination->Path) return SHELL_OUT_OF_RESOURCES;
  CleanPath(Destination->Path.Get());
  if (NamesDirectory && !Destination->IsDirectory) {
    Destination->IsDirectory = TRUE;
    Destination->MissingDirectory = TRUE;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS RenameStatus(EFI_STATUS Status) {
  switch (Status) {
    case EFI_OUT_OF_RESOURCES:
      return SHELL_OUT_OF_RESOURCES;
    case EFI_DEVICE_ERROR:
      return SHELL_DEVICE_ERROR;
    case EFI_WRITE_PROTECTED:
      return SHELL_WRITE_PROTECTED;
    case EFI_ACCESS_DENIED:
      return SHELL_ACCESS_DENIED;
    case EFI_SECURITY_VIOLATION:
      return SHELL_SECURITY_VIOLATION;
    default:
      return SHELL_INVALID_PARAMETER;
  }
}

BOOLEAN Exists(const CHAR16* Path) { return !OpenShellFile(Path, EFI_FILE_MODE_READ).IsError(); }

// Within one volume: the entry takes the target's name, as "\dir\name". An
// existing target is replaced by the rename itself, so it is never lost to a
// rename that then fails. *Refused reports a file system that does not rename
// at all (U-Boot's FAT answers EFI_ACCESS_DENIED); nothing has changed then.
SHELL_STATUS RenameEntry(EFI_SHELL_FILE_INFO* Entry, const CHAR16* Target, BOOLEAN Replacing, BOOLEAN* Refused) {
  *Refused = FALSE;
  POOL_PTR<CHAR16> NewName = JoinPath(u"\\", Target + MappingLength(Target));
  if (!NewName) {
    PrintLevel2(STR_L2_NO_MEMORY, u"mv");
    return SHELL_OUT_OF_RESOURCES;
  }
  const EFI_STATUS Status =
      Replacing ? ReplaceByRename(Entry->Handle, Target, NewName.Get()) : RenameOpenFile(Entry->Handle, NewName.Get());
  if (Status == EFI_ACCESS_DENIED || Status == EFI_UNSUPPORTED) {
    *Refused = TRUE;
    return SHELL_ACCESS_DENIED;
  }
  if (EFI_ERROR(Status)) {
    PrintLevel2(STR_L2_STATUS, u"mv", Status);
    return RenameStatus(Status);
  }
  PrintLevel2(STR_L2_OK);
  return SHELL_SUCCESS;
}

// Between volumes: the source goes only once its copy is complete.
SHELL_STATUS CopyAndDelete(EFI_SHELL_FILE_INFO* Entry, const CHAR16* Target, COPY_SESSION* Session) {
  POOL_PTR<CHAR16> Trimmed(StrDup(Target));
  if (!Trimmed) return SHELL_OUT_OF_RESOURCES;
  for (UINTN Length = StrLen(Trimmed.Get()); Length > MappingLength(Trimmed.Get()) + 1 && Trimmed[Length - 1] == u'\\';
       --Length) {
    Trimmed[Length - 1] = 0;
  }
  const SHELL_STATUS Copied = CopyOneItem(Session, Entry->FullName, Trimmed.Get());
  if (Copied != SHELL_SUCCESS) return Copied == SHELL_ACCESS_DENIED ? SHELL_ACCESS_DENIED : SHELL_INVALID_PARAMETER;
  const SHELL_STATUS Deleted = DeleteListEntry(Entry, TRUE);
  if (Deleted != SHELL_SUCCESS) return Deleted;
  PrintLevel2(STR_L2_OK);
  return SHELL_SUCCESS;
}

// Each check that keeps an entry where it is. SHELL_SUCCESS lets it move.
// A target that is the entry itself under other letter case renames it.
SHELL_STATUS CheckMovable(const EFI_SHELL_FILE_INFO* Entry, const MOVE_DESTINATION& Destination,
                          const FILE_IDENTITY& Source, const FILE_IDENTITY& TargetIdentity, BOOLEAN CaseOnly) {
  const UINT64 Attribute = Entry->Info == nullptr ? 0 : Entry->Info->Attribute;
  const CHAR16* Current = gEfiShellProtocol->GetCurDir(nullptr);
  if (Current != nullptr && (Attribute & EFI_FILE_DIRECTORY) != 0) {
    FILE_IDENTITY CurrentDirectory;
    if (EFI_ERROR(ResolveFileIdentity(Current, &CurrentDirectory)) || IsWithin(CurrentDirectory, Source)) {
      PrintLevel2(STR_L2_MV_CURRENT_DIRECTORY);
      return SHELL_INVALID_PARAMETER;
    }
  }
  if (Entry->Status == EFI_WRITE_PROTECTED || ((Attribute | Destination.Attribute) & EFI_FILE_READ_ONLY) != 0) {
    PrintLevel2(STR_L2_MV_READ_ONLY, Entry->FullName);
    return SHELL_INVALID_PARAMETER;
  }
  if (!CaseOnly && IsWithin(TargetIdentity, Source)) {
    PrintLevel2(STR_L2_MV_INTO_ITSELF);
    return SHELL_INVALID_PARAMETER;
  }
  return SHELL_SUCCESS;
}

}  // namespace

SHELL_STATUS MoveFileList(EFI_SHELL_FILE_INFO* List, const CHAR16* DestinationArgument, COPY_SESSION* Session) {
  UINTN Count = 0;
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (!IsDotEntry(BASE_CR(Link, EFI_SHELL_FILE_INFO, Link)->FileName)) ++Count;
  }
  MOVE_DESTINATION Destination;
  SHELL_STATUS Result = ResolveMoveDestination(DestinationArgument, Count == 1, &Destination);
  if (Result != SHELL_SUCCESS) return Result;

  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (Session->BreakSeen || IsBreakRequested()) {
      Session->BreakSeen = TRUE;
      break;
    }
    EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (IsDotEntry(Entry->FileName) || Entry->FullName == nullptr) continue;
    POOL_PTR<CHAR16> Target = Destination.IsDirectory ? JoinPath(Destination.Path.Get(), Entry->FileName)
                                                      : POOL_PTR<CHAR16>(StrDup(Destination.Path.Get()));
    if (!Target) return SHELL_OUT_OF_RESOURCES;
    FILE_IDENTITY Source;
    FILE_IDENTITY TargetIdentity;
    if (EFI_ERROR(ResolveFileIdentity(Entry->FullName, &Source)) ||
        EFI_ERROR(ResolveFileIdentity(Target.Get(), &TargetIdentity))) {
      return SHELL_OUT_OF_RESOURCES;
    }
    // "mv abc.txt ABC.txt", "mv dir DIR": the destination found is the entry
    // itself, written in other letter case; that is a rename.
    BOOLEAN CaseOnly = FALSE;
    FILE_IDENTITY Found;
    if (Destination.TypedName && !EFI_ERROR(ResolveFileIdentity(Destination.Path.Get(), &Found)) &&
        IsWithin(Found, Source) && IsWithin(Source, Found) && StrCmp(Destination.TypedName.Get(), Entry->FileName) != 0) {
      CaseOnly = TRUE;
      POOL_PTR<CHAR16> Parent(StrDup(Entry->FullName));
      if (!Parent) return SHELL_OUT_OF_RESOURCES;
      Parent[static_cast<UINTN>(LastPathElement(Parent.Get()) - Parent.Get())] = 0;
      Target = JoinPath(Parent.Get(), Destination.TypedName.Get());
      if (!Target) return SHELL_OUT_OF_RESOURCES;
    }
    const SHELL_STATUS Movable = CheckMovable(Entry, Destination, Source, TargetIdentity, CaseOnly);
    if (Movable != SHELL_SUCCESS) {
      Result = Movable;
      continue;
    }
    PrintLevel2(STR_L2_MV_MOVING, Entry->FullName, Target.Get());
    if (Destination.MissingDirectory) {
      PrintLevel2(STR_L2_STATUS, u"mv", EFI_NOT_FOUND);
      Result = RenameStatus(EFI_NOT_FOUND);
      continue;
    }
    if (CaseOnly) {
      // Only a rename can change the letter case: a copy would be the file
      // itself, and deleting the source would delete the only copy.
      BOOLEAN Refused = FALSE;
      const SHELL_STATUS Renamed = RenameEntry(Entry, Target.Get(), FALSE, &Refused);
      if (Refused) PrintLevel2(STR_L2_STATUS, u"mv", EFI_ACCESS_DENIED);
      if (Renamed != SHELL_SUCCESS) Result = Renamed;
      continue;
    }
    const BOOLEAN Replacing = Exists(Target.Get());
    if (Replacing) {
      const OVERWRITE_DECISION Decision = DecideOverwrite(&Session->StoredAnswer);
      if (Decision == OVERWRITE_SKIP) continue;
      if (Decision == OVERWRITE_ABORT) return SHELL_ABORTED;
    }
    // Where the file system will not rename, a move within the volume copies
    // and deletes as it does between volumes.
    BOOLEAN Refused = TRUE;
    SHELL_STATUS Moved = SHELL_SUCCESS;
    if (SameVolume(Source, TargetIdentity)) Moved = RenameEntry(Entry, Target.Get(), Replacing, &Refused);
    if (Refused) Moved = CopyAndDelete(Entry, Target.Get(), Session);
    if (Moved != SHELL_SUCCESS) Result = Moved;
  }
  return Result;
}
