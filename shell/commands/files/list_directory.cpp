#include "shell/commands/files/list_directory.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/uefi/system_table.h"
#include "shell/commands/files/file_list_sort.h"
#include "shell/commands/files/file_paths.h"
#include "shell/commands/files/file_time.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/volume_info.h"
#include "shell/lib/break_request.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"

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
  SHELL_FILE_HANDLE Opened = nullptr;
  if (Handle == nullptr && First->FullName != nullptr &&
      !EFI_ERROR(gEfiShellProtocol->OpenFileByName(First->FullName, &Opened, EFI_FILE_MODE_READ))) {
    Handle = Opened;
  }
  POOL_PTR<EFI_FILE_SYSTEM_INFO> Volume = GetVolumeInfo(Handle);
  if (Opened != nullptr) (void)gEfiShellProtocol->CloseFile(Opened);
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

// With -r: every subdirectory, in the order the file system gives them.
SHELL_STATUS ListSubdirectories(const LIST_OPTIONS& Options, const CHAR16* DirectoryPath, const CHAR16* Pattern,
                                BOOLEAN* Found) {
  POOL_PTR<CHAR16> AllPath = JoinPath(DirectoryPath, u"*");
  if (!AllPath) return SHELL_OUT_OF_RESOURCES;
  EFI_SHELL_FILE_INFO* All = nullptr;
  if (EFI_ERROR(OpenMatchingFiles(AllPath.Get(), EFI_FILE_MODE_READ, &All)) || All == nullptr) return SHELL_SUCCESS;
  SHELL_STATUS Status = SHELL_SUCCESS;
  for (LIST_ENTRY* Link = All->Link.ForwardLink; Link != &All->Link; Link = Link->ForwardLink) {
    EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (!IsDirectoryEntry(Entry) || IsDotEntry(Entry->FileName) || Entry->FullName == nullptr) continue;
    const SHELL_STATUS Below = ListDirectory(Options, Entry->FullName, Pattern, Found, TRUE);
    if (Below == SHELL_ABORTED || Below == SHELL_OUT_OF_RESOURCES) {
      Status = Below;
      break;
    }
  }
  (void)CloseMatchingFiles(&All);
  return Status;
}

}  // namespace

SHELL_STATUS ListDirectory(const LIST_OPTIONS& Options, const CHAR16* DirectoryPath, const CHAR16* Pattern,
                           BOOLEAN* Found, BOOLEAN ListAll) {
  const BOOLEAN Top = Found == nullptr;
  BOOLEAN FoundAnywhere = FALSE;
  if (Top) Found = &FoundAnywhere;

  POOL_PTR<CHAR16> SearchPath = JoinPath(DirectoryPath, Pattern);
  if (!SearchPath) return SHELL_OUT_OF_RESOURCES;
  CleanPath(SearchPath.Get());

  SHELL_STATUS Status = SHELL_SUCCESS;
  LEVEL_COUNTS Counts;
  BOOLEAN HeaderShown = FALSE;
  EFI_SHELL_FILE_INFO* List = nullptr;
  if (!EFI_ERROR(OpenMatchingFiles(SearchPath.Get(), EFI_FILE_MODE_READ, &List)) && List != nullptr) {
    if (!Options.StandardFormat) {
      (void)SortFileListByName(List);
    } else if (Top) {
      PrintLevel2(STR_L2_SFO_HEADER, u"ls");
      PrintVolumeRecord(List);
    }
    if (ShowEntries(Options, List, SearchPath.Get(), Found, &Counts, &HeaderShown)) Status = SHELL_ABORTED;
    if (!Options.StandardFormat && HeaderShown && Status != SHELL_ABORTED) PrintSummary(Counts);
    (void)CloseMatchingFiles(&List);
  }

  if (Options.Recursive && Status != SHELL_ABORTED) {
    Status = ListSubdirectories(Options, DirectoryPath, Pattern, Found);
  }

  if (!Top || *Found) return Status;
  if (!ListAll) return SHELL_NOT_FOUND;
  if (Options.StandardFormat) return Status;
  PrintHeader(SearchPath.Get());
  if (Status != SHELL_ABORTED) PrintSummary(LEVEL_COUNTS{});
  return Status;
}
