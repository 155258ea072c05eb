#include "shell/commands/files/list_directory.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "platform/uefi/system_table.h"
#include "shell/commands/files/directory_entries.h"
#include "shell/commands/files/file_list_sort.h"
#include "shell/commands/files/file_paths.h"
#include "shell/commands/files/file_time.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/shell_status_of.h"
#include "shell/commands/files/volume_info.h"
#include "shell/lib/break_request.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"
#include "shell/lib/shell_file.h"

namespace {

struct LEVEL_COUNTS {
  UINT64 Files = 0;
  UINT64 Bytes = 0;
  UINT64 Directories = 0;
};

INTN CurrentRow() { return gST->ConOut->Mode == nullptr ? -1 : gST->ConOut->Mode->CursorRow; }

INT16 CurrentTimeZone() {
  EFI_TIME Now;
  if (EFI_ERROR(gRT->GetTime(&Now, nullptr))) return EFI_UNSPECIFIED_TIMEZONE;
  return Now.TimeZone;
}

BOOLEAN IsShown(const LIST_OPTIONS& Options, UINT64 Attribute) {
  if (Options.AttributeMask == 0) return (Attribute & (EFI_FILE_HIDDEN | EFI_FILE_SYSTEM)) == 0;
  if (Options.AttributeMask == EFI_FILE_VALID_ATTR && Options.LetterCount != 5) return TRUE;
  return (Attribute & Options.AttributeMask) == Options.AttributeMask;
}

// Names of scripts and images stand out in the listing.
BOOLEAN IsRunnableName(const CHAR16* Name) {
  const UINTN Length = StrLen(Name);
  if (Length < 4) return FALSE;
  return NamesEqual(Name + Length - 4, u".nsh") || NamesEqual(Name + Length - 4, u".efi");
}

BOOLEAN IsDirectoryEntry(const EFI_SHELL_FILE_INFO* Entry) {
  return Entry->Info != nullptr && (Entry->Info->Attribute & EFI_FILE_DIRECTORY) != 0;
}

// The directory part of the search path, made absolute, for the header line.
POOL_PTR<CHAR16> HeaderDirectory(const CHAR16* SearchPath) {
  POOL_PTR<CHAR16> Absolute;
  if (EFI_ERROR(MakeAbsolutePath(SearchPath, &Absolute))) Absolute.Reset(StrDup(SearchPath));
  if (!Absolute) return Absolute;
  CleanPath(Absolute.Get());
  CHAR16* Text = Absolute.Get();
  UINTN Cut = MappingLength(Text);
  for (UINTN Index = 0; Text[Index] != 0; ++Index) {
    if (Text[Index] == u'\\') Cut = Index + 1;
  }
  Text[Cut] = 0;
  return Absolute;
}

void PrintHeader(const CHAR16* SearchPath) {
  POOL_PTR<CHAR16> Directory = HeaderDirectory(SearchPath);
  PrintLevel2At(0, CurrentRow(), STR_L2_LS_HEADER, Directory ? Directory.Get() : SearchPath);
}

void PrintSummary(const LEVEL_COUNTS& Counts) {
  PrintLevel2(STR_L2_LS_SUMMARY, static_cast<INT64>(Counts.Files), static_cast<INT64>(Counts.Bytes),
              static_cast<INT64>(Counts.Directories));
}

void PrintVolumeRecord(EFI_SHELL_FILE_INFO* List) {
  EFI_SHELL_FILE_INFO* First = BASE_CR(List->Link.ForwardLink, EFI_SHELL_FILE_INFO, Link);
  SHELL_FILE_HANDLE Handle = nullptr;
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (Entry->Handle != nullptr) {
      Handle = Entry->Handle;
      break;
    }
  }
  SHELL_FILE Opened;
  if (Handle == nullptr && First->FullName != nullptr) {
    STATUS_OR<SHELL_FILE> Entry = OpenShellFile(First->FullName, EFI_FILE_MODE_READ);
    if (!Entry.IsError()) {
      Opened = Entry.TakeValue();
      Handle = Opened.Get();
    }
  }
  POOL_PTR<EFI_FILE_SYSTEM_INFO> Volume = GetVolumeInfo(Handle);
  (void)Opened.Close();
  // A volume that cannot describe itself still gets its record, empty, so
  // that readers of the output find the line where they expect it.
  const CHAR16* Label = Volume ? Volume->VolumeLabel : u"";
  PrintLevel2At(0, CurrentRow(), STR_L2_LS_VOLUME_RECORD, Label, static_cast<INT64>(Volume ? Volume->VolumeSize : 0),
                Volume && Volume->ReadOnly ? u"TRUE" : u"FALSE", static_cast<INT64>(Volume ? Volume->FreeSpace : 0),
                static_cast<INT64>(Volume ? Volume->BlockSize : 0));
}

void PrintFileRecord(const EFI_SHELL_FILE_INFO* Entry, const EFI_FILE_INFO& Info) {
  const UINT64 Attribute = Info.Attribute;
  const EFI_TIME& C = Info.CreateTime;
  const EFI_TIME& A = Info.LastAccessTime;
  const EFI_TIME& M = Info.ModificationTime;
  PrintLevel2At(0, CurrentRow(), STR_L2_LS_FILE_RECORD, Entry->FullName, static_cast<INT64>(Info.FileSize),
                static_cast<INT64>(Info.PhysicalSize), (Attribute & EFI_FILE_ARCHIVE) != 0 ? u"a" : u"",
                (Attribute & EFI_FILE_DIRECTORY) != 0 ? u"d" : u"", (Attribute & EFI_FILE_HIDDEN) != 0 ? u"h" : u"",
                (Attribute & EFI_FILE_READ_ONLY) != 0 ? u"r" : u"", (Attribute & EFI_FILE_SYSTEM) != 0 ? u"s" : u"",
                UINT32{C.Hour}, UINT32{C.Minute}, UINT32{C.Second}, UINT32{C.Day}, UINT32{C.Month}, UINT32{C.Year},
                UINT32{A.Hour}, UINT32{A.Minute}, UINT32{A.Second}, UINT32{A.Day}, UINT32{A.Month}, UINT32{A.Year},
                UINT32{M.Hour}, UINT32{M.Minute}, UINT32{M.Second}, UINT32{M.Day}, UINT32{M.Month}, UINT32{M.Year});
}

void PrintEntryLine(const EFI_SHELL_FILE_INFO* Entry, const EFI_FILE_INFO& Info, LEVEL_COUNTS* Counts) {
  const BOOLEAN Directory = (Info.Attribute & EFI_FILE_DIRECTORY) != 0;
  PrintLevel2(STR_L2_LS_LINE, &Info.ModificationTime, Directory ? u"<DIR>" : u"",
              static_cast<UINT32>((Info.Attribute & EFI_FILE_READ_ONLY) != 0 ? u'r' : u' '),
              static_cast<INT64>(Info.FileSize));
  const CHAR16* Name = Entry->FileName != nullptr ? Entry->FileName : u"";
  const HII_STRING& NameMessage = Directory              ? STR_L2_LS_DIRECTORY_NAME
                                  : IsRunnableName(Name) ? STR_L2_LS_RUNNABLE_NAME
                                                         : STR_L2_LS_FILE_NAME;
  PrintLevel2(NameMessage, Name);
  if (Directory) {
    ++Counts->Directories;
  } else {
    ++Counts->Files;
    Counts->Bytes += Info.FileSize;
  }
}

// Shows the entries of one opened list. TRUE when the break key stopped it.
BOOLEAN ShowEntries(const LIST_OPTIONS& Options, EFI_SHELL_FILE_INFO* List, const CHAR16* SearchPath, BOOLEAN* Found,
                    LEVEL_COUNTS* Counts, BOOLEAN* HeaderShown) {
  const INT16 Zone = CurrentTimeZone();
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (IsBreakRequested()) return TRUE;
    const EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (Entry->Info == nullptr) continue;
    // Only the fixed part: the record is allocated to the length of its name.
    EFI_FILE_INFO Info;
    CopyMem(&Info, Entry->Info, SIZE_OF_EFI_FILE_INFO);
    Info.FileName[0] = 0;
    ConvertTimeZone(&Info.CreateTime, Zone);
    ConvertTimeZone(&Info.LastAccessTime, Zone);
    ConvertTimeZone(&Info.ModificationTime, Zone);
    if (!IsShown(Options, Info.Attribute)) continue;
    if (Options.StandardFormat) {
      PrintFileRecord(Entry, Info);
    } else {
      if (!*HeaderShown) {
        PrintHeader(SearchPath);
        *HeaderShown = TRUE;
      }
      PrintEntryLine(Entry, Info, Counts);
    }
    *Found = TRUE;
  }
  return FALSE;
}

bool HasWildcard(const CHAR16* Path) {
  for (; *Path != 0; ++Path) {
    if (*Path == u'*' || *Path == u'?' || *Path == u'[') return true;
  }
  return false;
}

bool MatchesPattern(const CHAR16* Name, const CHAR16* Pattern) {
  if (gUnicodeCollation == nullptr) return StrAsciiICmp(Name, Pattern) == 0;
  return gUnicodeCollation->MetaiMatch(gUnicodeCollation, Name, Pattern) != FALSE;
}

// The entries of a list that Show picks and the subdirectories below it,
// after one read of the directory.
struct LEVEL {
  EFI_SHELL_FILE_INFO* All = nullptr;
  EFI_SHELL_FILE_INFO* Shown = nullptr;
  // The subdirectories in the order the file system gives them; they live
  // in All or Shown.
  POOL_PTR<const EFI_SHELL_FILE_INFO*> Subdirectories;
  UINTN SubdirectoryCount = 0;

  LEVEL() = default;
  LEVEL(const LEVEL&) = delete;
  LEVEL& operator=(const LEVEL&) = delete;
  ~LEVEL() {
    if (All != nullptr) (void)CloseMatchingFiles(&All);
    if (Shown != nullptr) (void)CloseMatchingFiles(&Shown);
  }
};

// Reads Directory once: the entries matching Pattern move to Shown, and with
// Recursive the subdirectories are noted, in the order read.
SHELL_STATUS ReadLevel(const LIST_OPTIONS& Options, SHELL_FILE_HANDLE Directory, const CHAR16* DirectoryPath,
                       const CHAR16* Pattern, LEVEL* Level) {
  // A read that failed part-way leaves no listing to show as complete.
  const EFI_STATUS Status = ReadDirectoryEntries(Directory, DirectoryPath, &Level->All);
  if (EFI_ERROR(Status)) return ShellStatusOf(Status);
  if (Level->All == nullptr) return SHELL_SUCCESS;
  Level->Shown = static_cast<EFI_SHELL_FILE_INFO*>(AllocateZeroPool(sizeof(EFI_SHELL_FILE_INFO)));
  if (Level->Shown == nullptr) return SHELL_OUT_OF_RESOURCES;
  InitializeListHead(&Level->Shown->Link);
  if (Options.Recursive) {
    Level->Subdirectories = AllocateArray<const EFI_SHELL_FILE_INFO*>(CountFileList(Level->All));
    if (!Level->Subdirectories) return SHELL_OUT_OF_RESOURCES;
  }
  LIST_ENTRY* Head = &Level->All->Link;
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head;) {
    EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    Link = Link->ForwardLink;
    if (Options.Recursive && IsDirectoryEntry(Entry) && !IsDotEntry(Entry->FileName)) {
      Level->Subdirectories.Get()[Level->SubdirectoryCount++] = Entry;
    }
    if (MatchesPattern(Entry->FileName, Pattern)) {
      RemoveEntryList(&Entry->Link);
      InsertTailList(&Level->Shown->Link, &Entry->Link);
    }
  }
  return SHELL_SUCCESS;
}

// Shows the listed entries of one level: sorted by name, or with -sfo as the
// file system gives them, after the volume record at the top.
SHELL_STATUS ShowLevel(const LIST_OPTIONS& Options, EFI_SHELL_FILE_INFO* List, const CHAR16* SearchPath, BOOLEAN Top,
                       BOOLEAN* Found) {
  if (IsListEmpty(&List->Link)) return SHELL_SUCCESS;
  LEVEL_COUNTS Counts;
  BOOLEAN HeaderShown = FALSE;
  if (!Options.StandardFormat) {
    (void)SortFileListByName(List);
  } else if (Top) {
    PrintLevel2(STR_L2_SFO_HEADER, u"ls");
    PrintVolumeRecord(List);
  }
  if (ShowEntries(Options, List, SearchPath, Found, &Counts, &HeaderShown)) return SHELL_ABORTED;
  if (!Options.StandardFormat && HeaderShown) PrintSummary(Counts);
  return SHELL_SUCCESS;
}

// A directory whose entries could not be read: said at once, with its name
// (running out of memory ends the whole listing and is said by ls).
SHELL_STATUS ReportDirectoryFailure(const CHAR16* DirectoryPath, SHELL_STATUS Status) {
  if (Status != SHELL_OUT_OF_RESOURCES && Status != SHELL_ABORTED) {
    PrintLevel2(STR_L2_FILE_ERROR, u"ls", DirectoryPath, EncodeError(Status));
  }
  return Status;
}

// One directory, open as Directory: its entries that match Pattern, then with
// -r each subdirectory, opened from this one's handle and closed before the
// next, so that only the directories on the way down are open at once. The
// header names HeaderPath, the directory as the user wrote it at the top;
// the entries are named below DirectoryPath.
SHELL_STATUS ListOpenDirectory(const LIST_OPTIONS& Options, SHELL_FILE_HANDLE Directory, const CHAR16* HeaderPath,
                               const CHAR16* DirectoryPath, const CHAR16* Pattern, BOOLEAN Top, BOOLEAN* Found) {
  POOL_PTR<CHAR16> SearchPath = JoinPath(HeaderPath, Pattern);
  if (!SearchPath) return SHELL_OUT_OF_RESOURCES;
  CleanPath(SearchPath.Get());
  LEVEL Level;
  SHELL_STATUS Status = ReadLevel(Options, Directory, DirectoryPath, Pattern, &Level);
  if (Status != SHELL_SUCCESS) return ReportDirectoryFailure(DirectoryPath, Status);
  if (Level.All == nullptr) return Status;
  Status = ShowLevel(Options, Level.Shown, SearchPath.Get(), Top, Found);
  // What was shown is no longer needed below; the subdirectories' records are.
  // A subdirectory that cannot be listed is reported and fails the listing,
  // which goes on with the others: a listing with a hole must not pass for
  // the whole tree.
  for (UINTN Index = 0; Index < Level.SubdirectoryCount && Status != SHELL_ABORTED; ++Index) {
    const EFI_SHELL_FILE_INFO* Entry = Level.Subdirectories.Get()[Index];
    SHELL_FILE_HANDLE Child = nullptr;
    const EFI_STATUS Opened = OpenDirectoryEntry(Directory, Entry->FileName, &Child);
    const SHELL_STATUS Below =
        EFI_ERROR(Opened) ? ReportDirectoryFailure(Entry->FullName, ShellStatusOf(Opened))
                          : ListOpenDirectory(Options, Child, Entry->FullName, Entry->FullName, Pattern, FALSE, Found);
    if (Child != nullptr) (void)gEfiShellProtocol->CloseFile(Child);
    if (Below == SHELL_ABORTED || Below == SHELL_OUT_OF_RESOURCES) return Below;
    if (Below != SHELL_SUCCESS && Status == SHELL_SUCCESS) Status = Below;
  }
  return Status;
}

// A directory path with wildcards names several directories, whose matches
// are shown together as one listing; below them, each subdirectory is listed
// on its own.
SHELL_STATUS ListMatchedDirectories(const LIST_OPTIONS& Options, const CHAR16* DirectoryPath, const CHAR16* Pattern,
                                    const CHAR16* SearchPath, BOOLEAN* Found) {
  SHELL_STATUS Status = SHELL_SUCCESS;
  EFI_SHELL_FILE_INFO* List = nullptr;
  EFI_STATUS Opened = OpenMatchingFiles(SearchPath, EFI_FILE_MODE_READ, &List);
  if (Opened == EFI_OUT_OF_RESOURCES) return SHELL_OUT_OF_RESOURCES;
  if (!EFI_ERROR(Opened) && List != nullptr) {
    Status = ShowLevel(Options, List, SearchPath, TRUE, Found);
    (void)CloseMatchingFiles(&List);
  }
  if (!Options.Recursive || Status == SHELL_ABORTED) return Status;
  POOL_PTR<CHAR16> AllPath = JoinPath(DirectoryPath, u"*");
  if (!AllPath) return SHELL_OUT_OF_RESOURCES;
  EFI_SHELL_FILE_INFO* All = nullptr;
  Opened = OpenMatchingFiles(AllPath.Get(), EFI_FILE_MODE_READ, &All);
  if (Opened == EFI_OUT_OF_RESOURCES) return SHELL_OUT_OF_RESOURCES;
  if (EFI_ERROR(Opened) || All == nullptr) return Status;
  for (LIST_ENTRY* Link = All->Link.ForwardLink; Link != &All->Link; Link = Link->ForwardLink) {
    EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (!IsDirectoryEntry(Entry) || IsDotEntry(Entry->FileName) || Entry->Handle == nullptr) continue;
    const SHELL_STATUS Below =
        ListOpenDirectory(Options, Entry->Handle, Entry->FullName, Entry->FullName, Pattern, FALSE, Found);
    if (Below == SHELL_ABORTED || Below == SHELL_OUT_OF_RESOURCES) {
      Status = Below;
      break;
    }
    if (Below != SHELL_SUCCESS && Status == SHELL_SUCCESS) Status = Below;
  }
  (void)CloseMatchingFiles(&All);
  return Status;
}

// The directory's path with its names spelt as the file system spells them,
// as a search of the path names what it finds (the mapping stays as given).
POOL_PTR<CHAR16> SpelledPath(const CHAR16* DirectoryPath) {
  EFI_SHELL_FILE_INFO* Found = nullptr;
  POOL_PTR<CHAR16> Spelled;
  if (!EFI_ERROR(gEfiShellProtocol->FindFiles(DirectoryPath, &Found)) && Found != nullptr) {
    if (!IsListEmpty(&Found->Link)) Spelled.Reset(StrDup(BASE_CR(Found->Link.ForwardLink, EFI_SHELL_FILE_INFO, Link)->FullName));
    (void)gEfiShellProtocol->FreeFileList(&Found);
  }
  if (!Spelled) Spelled.Reset(StrDup(DirectoryPath));
  return Spelled;
}

}  // namespace

SHELL_STATUS ListDirectory(const LIST_OPTIONS& Options, const CHAR16* DirectoryPath, const CHAR16* Pattern,
                           BOOLEAN ListAll) {
  BOOLEAN Found = FALSE;
  POOL_PTR<CHAR16> SearchPath = JoinPath(DirectoryPath, Pattern);
  if (!SearchPath) return SHELL_OUT_OF_RESOURCES;
  CleanPath(SearchPath.Get());

  SHELL_STATUS Status = SHELL_SUCCESS;
  if (HasWildcard(DirectoryPath)) {
    Status = ListMatchedDirectories(Options, DirectoryPath, Pattern, SearchPath.Get(), &Found);
  } else {
    POOL_PTR<CHAR16> Spelled = SpelledPath(DirectoryPath);
    if (!Spelled) return SHELL_OUT_OF_RESOURCES;
    SHELL_FILE_HANDLE Directory = nullptr;
    const EFI_STATUS Opened = gEfiShellProtocol->OpenFileByName(DirectoryPath, &Directory, EFI_FILE_MODE_READ);
    if (Opened == EFI_OUT_OF_RESOURCES) return SHELL_OUT_OF_RESOURCES;
    if (!EFI_ERROR(Opened)) {
      Status = ListOpenDirectory(Options, Directory, DirectoryPath, Spelled.Get(), Pattern, TRUE, &Found);
      (void)gEfiShellProtocol->CloseFile(Directory);
    }
  }

  if (Found) return Status;
  if (!ListAll) return SHELL_NOT_FOUND;
  if (Options.StandardFormat) return Status;
  PrintHeader(SearchPath.Get());
  if (Status != SHELL_ABORTED) PrintSummary(LEVEL_COUNTS{});
  return Status;
}
