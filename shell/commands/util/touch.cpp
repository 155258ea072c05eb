#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/util/level3_arguments.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/lib/break_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC TOUCH_OPTIONS[] = {{u"-r", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr UINT64 READ_WRITE = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;

void ReportCannotOpen(const CHAR16* Name) {
  (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_CANNOT_OPEN, u"touch", Name);
}

EFI_STATUS TouchFile(const CHAR16* Name, SHELL_FILE_HANDLE Handle, BOOLEAN Recursive);

EFI_STATUS TouchDirectoryEntries(SHELL_FILE_HANDLE Directory) {
  EFI_SHELL_FILE_INFO* List = nullptr;
  EFI_STATUS Status = gEfiShellProtocol->FindFilesInDir(Directory, &List);
  // A failed search may still hand back what it found so far.
  SCOPE_EXIT FreeList([&List] {
    if (List != nullptr) (void)gEfiShellProtocol->FreeFileList(&List);
  });
  if (EFI_ERROR(Status) || List == nullptr) return Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status;
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (IsBreakRequested()) return EFI_ABORTED;
    const EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (StrCmp(Entry->FileName, u".") == 0 || StrCmp(Entry->FileName, u"..") == 0) continue;
    SHELL_FILE_HANDLE Child = nullptr;
    if (EFI_ERROR(gEfiShellProtocol->OpenFileByName(Entry->FullName, &Child, EFI_FILE_MODE_READ))) {
      ReportCannotOpen(Entry->FullName);
      return EFI_ACCESS_DENIED;
    }
    Status = TouchFile(Entry->FullName, Child, TRUE);
    (void)gEfiShellProtocol->CloseFile(Child);
    if (EFI_ERROR(Status)) return Status;
  }
  return EFI_SUCCESS;
}

// Reports its own failures. Handle is open for reading; the times are written
// through a handle of its own opened for writing, which a read-only file
// refuses.
EFI_STATUS TouchFile(const CHAR16* Name, SHELL_FILE_HANDLE Handle, BOOLEAN Recursive) {
  POOL_PTR<EFI_FILE_INFO> Info(gEfiShellProtocol->GetFileInfo(Handle));
  if (Info.Get() == nullptr) {
    ReportCannotOpen(Name);
    return EFI_NOT_FOUND;
  }
  if ((Info->Attribute & EFI_FILE_READ_ONLY) != 0) {
    ReportCannotOpen(Name);
    return EFI_ACCESS_DENIED;
  }
  EFI_TIME Now{};
  if (EFI_ERROR(gRT->GetTime(&Now, nullptr))) return EFI_DEVICE_ERROR;
  Info->ModificationTime = Now;
  Info->LastAccessTime = Now;
  SHELL_FILE_HANDLE Writable = nullptr;
  EFI_STATUS Status = gEfiShellProtocol->OpenFileByName(Name, &Writable, READ_WRITE);
  if (!EFI_ERROR(Status)) {
    Status = gEfiShellProtocol->SetFileInfo(Writable, Info.Get());
    (void)gEfiShellProtocol->CloseFile(Writable);
  }
  if (EFI_ERROR(Status)) {
    ReportCannotOpen(Name);
    return Status;
  }
  if (Recursive && (Info->Attribute & EFI_FILE_DIRECTORY) != 0) return TouchDirectoryEntries(Handle);
  return EFI_SUCCESS;
}

SHELL_STATUS ToShellStatus(EFI_STATUS Status) {
  if (Status == EFI_ACCESS_DENIED || Status == EFI_WRITE_PROTECTED) return SHELL_ACCESS_DENIED;
  if (Status == EFI_DEVICE_ERROR) return SHELL_DEVICE_ERROR;
  if (Status == EFI_ABORTED) return SHELL_ABORTED;
  return SHELL_NOT_FOUND;
}

}  // namespace

SHELL_STATUS CommandTouch(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel3Command(u"touch", TOUCH_OPTIONS, &Package, &Result)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  const UINTN Count = GetPositionalCount(Package);
  if (Count < 2) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_FEW, u"touch");
    return SHELL_INVALID_PARAMETER;
  }
  const BOOLEAN Recursive = GetFlag(Package, u"-r");
  BOOLEAN Stopped = FALSE;
  for (UINTN Position = 1; Position < Count && !Stopped; ++Position) {
    const CHAR16* Argument = GetPositional(Package, Position);
    EFI_SHELL_FILE_INFO* List = nullptr;
    const EFI_STATUS OpenStatus = OpenMatchingFiles(Argument, EFI_FILE_MODE_READ, &List);
    // A failed open can still leave the matches it did open in List.
    SCOPE_EXIT CloseList([&List] { (void)CloseMatchingFiles(&List); });
    if (EFI_ERROR(OpenStatus)) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_INVALID_ARGUMENT, u"touch", Argument);
      return SHELL_NOT_FOUND;
    }
    if (List == nullptr || IsListEmpty(&List->Link)) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_FILE_NOT_FOUND, u"touch", Argument);
      continue;
    }
    for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link && Result == SHELL_SUCCESS;
         Link = Link->ForwardLink) {
      if (IsBreakRequested()) {
        Stopped = TRUE;
        break;
      }
      const EFI_SHELL_FILE_INFO* File = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
      if (EFI_ERROR(File->Status) || File->Handle == nullptr) {
        ReportCannotOpen(File->FullName);
        Result = ToShellStatus(File->Status);
        continue;
      }
      const EFI_STATUS Status = TouchFile(File->FullName, File->Handle, Recursive);
      if (EFI_ERROR(Status)) Result = ToShellStatus(Status);
    }
  }
  return Stopped ? SHELL_ABORTED : Result;
}
