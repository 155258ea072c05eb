/*
 * Sets the modification and access times of files to the firmware's clock, and with -r does the
 * same below directories. CommandTouch hands TouchOneFile to ForEachMatchingFile as a callback,
 * and that calls TouchFile for the match. TouchFile writes the new times and may then enter
 * TouchDirectoryEntries, which calls TouchFile again for what it finds. The inner functions work
 * in EFI_STATUS, and TouchOneFile turns the result into a SHELL_STATUS. A failure ends the walk
 * below that match, but times already written stay.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/util/each_matching_file.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"
#include "shell/lib/break_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/shell_file.h"

namespace {

constexpr ARG_SPEC TOUCH_OPTIONS[] = {{u"-r", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE TOUCH_SHAPE = {.Name = u"touch", .Options = TOUCH_OPTIONS, .MinArguments = 1};
constexpr UINT64 READ_WRITE = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;

void ReportCannotOpen(const CHAR16* Name) { PrintLevel3(STR_L3_CANNOT_OPEN, u"touch", Name); }

// Declared early because TouchFile and TouchDirectoryEntries call each other.
EFI_STATUS TouchFile(const CHAR16* Name, SHELL_FILE_HANDLE Handle, BOOLEAN Recursive);

// Through a handle of its own opened for writing, which a read-only file
// refuses; closed before any walk below the file.
EFI_STATUS WriteFileInfo(const CHAR16* Name, const EFI_FILE_INFO* Info) {
  STATUS_OR<SHELL_FILE> Writable = OpenShellFile(Name, READ_WRITE);
  if (Writable.IsError()) return Writable.Status();
  return gEfiShellProtocol->SetFileInfo(Writable.Value().Get(), Info);
}

EFI_STATUS TouchDirectoryEntries(SHELL_FILE_HANDLE Directory) {
  EFI_SHELL_FILE_INFO* List = nullptr;
  EFI_STATUS Status = gEfiShellProtocol->FindFilesInDir(Directory, &List);
  // A failed search may still hand back what it found so far.
  SCOPE_EXIT FreeList([&List] {
    if (List != nullptr) (void)gEfiShellProtocol->FreeFileList(&List);
  });
  // A directory in which nothing is found counts as done, not as a failure.
  if (EFI_ERROR(Status) || List == nullptr) return Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status;
  // The list is a ring and List is its head: the walk starts behind it and stops on coming back to
  // it, so List itself is not treated as a file.
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    // Checked before each entry, so a break also stops a long walk deep in the tree.
    if (IsBreakRequested()) return EFI_ABORTED;
    const EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    // Following these two would lead back to this directory and up to its parent, and the
    // recursion would not end.
    if (StrCmp(Entry->FileName, u".") == 0 || StrCmp(Entry->FileName, u"..") == 0) continue;
    // Reading is enough here, since WriteFileInfo opens its own handle. This one stays open while
    // everything below the entry is walked, so each level of depth holds one open handle.
    STATUS_OR<SHELL_FILE> Child = OpenShellFile(Entry->FullName, EFI_FILE_MODE_READ);
    if (Child.IsError()) {
      ReportCannotOpen(Entry->FullName);
      return EFI_ACCESS_DENIED;
    }
    // The first failure leaves the loop. With entries a, b and c where b is read-only, a gets the
    // new time, b is reported and c is not reached.
    TRY_STATUS(TouchFile(Entry->FullName, Child.Value().Get(), TRUE));
  }
  return EFI_SUCCESS;
}

// Reports its own failures. Handle is open for reading.
EFI_STATUS TouchFile(const CHAR16* Name, SHELL_FILE_HANDLE Handle, BOOLEAN Recursive) {
  // The whole record is read first because SetFileInfo takes a whole record back; fields not
  // changed below, such as the creation time, keep their values.
  POOL_PTR<EFI_FILE_INFO> Info(gEfiShellProtocol->GetFileInfo(Handle));
  if (Info.Get() == nullptr) {
    ReportCannotOpen(Name);
    return EFI_NOT_FOUND;
  }
  // Tested before anything is written. A read-only directory stops here too, so its contents are
  // not visited.
  if ((Info->Attribute & EFI_FILE_READ_ONLY) != 0) {
    ReportCannotOpen(Name);
    return EFI_ACCESS_DENIED;
  }
  // The clock is read anew for each file, so the files of one run can end up with slightly
  // different times.
  EFI_TIME Now{};
  if (EFI_ERROR(gRT->GetTime(&Now, nullptr))) return EFI_DEVICE_ERROR;
  Info->ModificationTime = Now;
  Info->LastAccessTime = Now;
  // A directory gets its own new time before its contents do, and it is not entered if that write
  // fails.
  if (const EFI_STATUS Status = WriteFileInfo(Name, Info.Get()); EFI_ERROR(Status)) {
    ReportCannotOpen(Name);
    return Status;
  }
  if (Recursive && (Info->Attribute & EFI_FILE_DIRECTORY) != 0) return TouchDirectoryEntries(Handle);
  return EFI_SUCCESS;
}

// Any status not listed becomes SHELL_NOT_FOUND, even EFI_SUCCESS, so TouchOneFile tests for an
// error before converting the result of TouchFile.
SHELL_STATUS ToShellStatus(EFI_STATUS Status) {
  if (Status == EFI_ACCESS_DENIED || Status == EFI_WRITE_PROTECTED) return SHELL_ACCESS_DENIED;
  if (Status == EFI_DEVICE_ERROR) return SHELL_DEVICE_ERROR;
  if (Status == EFI_ABORTED) return SHELL_ABORTED;
  return SHELL_NOT_FOUND;
}

// Recursive points to the local BOOLEAN in CommandTouch, which lives until ForEachMatchingFile has
// returned.
SHELL_STATUS TouchOneFile(const EFI_SHELL_FILE_INFO& File, const void* Recursive) {
  // A match without a handle is refused even if its status is good; it then ends as
  // SHELL_NOT_FOUND.
  if (EFI_ERROR(File.Status) || File.Handle == nullptr) {
    ReportCannotOpen(File.FullName);
    return ToShellStatus(File.Status);
  }
  const EFI_STATUS Status = TouchFile(File.FullName, File.Handle, *static_cast<const BOOLEAN*>(Recursive));
  return EFI_ERROR(Status) ? ToShellStatus(Status) : SHELL_SUCCESS;
}

SHELL_STATUS CommandTouch(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, TOUCH_SHAPE);
  if (Start.Ended()) return Start.Result();
  const BOOLEAN Recursive = Start.Arguments().Flag(u"-r");
  return ForEachMatchingFile(u"touch", Start.Arguments(), STR_L3_INVALID_ARGUMENT, TouchOneFile, &Recursive);
}

constexpr HELP_PAGE TOUCH_HELP = {38,
                                   ".TH touch 0 \"Touch a file to update a directory\"\r\n"
                                   ".SH NAME\r\n"
                                   "Sets the time of files to the current time.\r\n"
                                   ".SH SYNOPSIS\r\n"
                                   "touch [-r] file [file ...]\r\n"
                                   ".SH OPTIONS\r\n"
                                   "  -r    - Also touches everything below a directory.\r\n"
                                   "  file  - A file or directory name; wildcards are allowed.\r\n"
                                   ".SH DESCRIPTION\r\n"
                                   "touch sets the modification and access times of each file to the\r\n"
                                   "firmware's current time. Read-only files are not changed.\r\n"
                                   ".SH EXAMPLES\r\n"
                                   "  fs0:\\> touch *.txt\r\n"
                                   "  fs0:\\> touch -r logs\r\n"
                                   ".SH RETURNVALUES\r\n"
                                   "  SHELL_SUCCESS            Every file was touched.\r\n"
                                   "  SHELL_INVALID_PARAMETER  No file was given.\r\n"
                                   "  SHELL_NOT_FOUND          A file was not found or could not be changed.\r\n"
                                   "  SHELL_ACCESS_DENIED      A file is read-only.\r\n"
                                   "  SHELL_ABORTED            The user stopped the command.\r\n"};

}  // namespace

// The empty braces stand where pause lists its own strings: touch prints only messages shared
// through level3_group.h.
constinit const SHELL_COMMAND_DEFINITION TOUCH_COMMAND = {u"touch", CommandTouch, 3, TRUE, TOUCH_HELP, {}};
