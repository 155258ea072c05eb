#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/delete_tree.h"
#include "shell/commands/files/file_identity.h"
#include "shell/commands/files/file_paths.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/break_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"

namespace {

constexpr HII_STRING STR_RM_OPEN_ERROR = {118, "Delete error.  Couldn't open file: %r\r\n"};
constexpr HII_STRING STR_RM_INVALID_TARGET = {119, "Delete error.  Invalid target '%B%s%N'\r\n"};
constexpr HII_STRING RM_STRINGS[] = {STR_RM_OPEN_ERROR, STR_RM_INVALID_TARGET};

// A volume root, the current directory and its ancestors may not go: the
// shell would be left standing in a directory that no longer exists. The
// current directory is compared as a file identity, so neither another
// mapping name of the volume nor "[" and "]" in names (which a wildcard
// compare would take as a pattern) can slip past.
BOOLEAN IsProtected(const EFI_SHELL_FILE_INFO* Entry) {
  if (Entry->FullName == nullptr) return TRUE;
  FILE_IDENTITY Target;
  if (EFI_ERROR(ResolveFileIdentity(Entry->FullName, &Target))) return TRUE;
  if (StrCmp(Target.Path.Get(), u"\\") == 0) return TRUE;
  const CHAR16* Current = gEfiShellProtocol->GetCurDir(nullptr);
  if (Current == nullptr) return FALSE;
  FILE_IDENTITY CurrentDirectory;
  if (EFI_ERROR(ResolveFileIdentity(Current, &CurrentDirectory))) return TRUE;
  return IsWithin(CurrentDirectory, Target);
}

constexpr ARG_SPEC RM_OPTIONS[] = {{u"-q", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE RM_SHAPE = {.Name = u"rm", .Options = RM_OPTIONS, .MinArguments = 1};

SHELL_STATUS CommandRm(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, RM_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  SHELL_STATUS Result = SHELL_SUCCESS;

  const UINTN Count = Args.PositionalCount();
  const BOOLEAN Quiet = Args.Flag(u"-q");

  // Every name is opened before anything is deleted: one that matches nothing
  // ends the command with all of them intact.
  EFI_SHELL_FILE_INFO* List = nullptr;
  SCOPE_EXIT CloseList([&List] {
    if (List != nullptr) (void)CloseMatchingFiles(&List);
  });
  for (UINTN Position = 1; Position < Count; ++Position) {
    const CHAR16* Name = Args.Positional(Position);
    // Files that match but do not open for writing (read-only ones) are
    // still listed, with the failure in their Status.
    const UINTN Before = CountFileList(List);
    (void)OpenMatchingFiles(Name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, &List);
    if (CountFileList(List) == Before) {
      PrintLevel2(STR_L2_FILE_NOT_FOUND, u"rm", Name);
      return SHELL_NOT_FOUND;
    }
  }

  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (IsBreakRequested()) break;
    EFI_SHELL_FILE_INFO* Entry = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    if (IsDotEntry(Entry->FileName)) continue;
    // A read-only entry fails to open for writing; it is reported as
    // read-only by the delete itself.
    const BOOLEAN ReadOnly = Entry->Info != nullptr && (Entry->Info->Attribute & EFI_FILE_READ_ONLY) != 0;
    if (EFI_ERROR(Entry->Status) && !ReadOnly) {
      PrintLevel2(STR_RM_OPEN_ERROR, Entry->Status);
      return Result == SHELL_SUCCESS ? SHELL_ACCESS_DENIED : Result;
    }
    if (IsProtected(Entry)) {
      PrintLevel2(STR_RM_INVALID_TARGET, Entry->FullName == nullptr ? u"" : Entry->FullName);
      return Result == SHELL_SUCCESS ? SHELL_INVALID_PARAMETER : Result;
    }
    // The other targets are still deleted after one fails, but the first
    // failure is what the command reports.
    const SHELL_STATUS Deleted = DeleteListEntry(Entry, Quiet);
    if (Result == SHELL_SUCCESS) Result = Deleted;
  }
  return Result;
}

constexpr HELP_PAGE RM_HELP = {143,
                                ".TH rm 0 \"Deletes one or more files or directories.\"\r\n"
                                ".SH NAME\r\n"
                                "Deletes one or more files or directories.\r\n"
                                ".SH SYNOPSIS\r\n"
                                "rm [-q] file [file...]\r\n"
                                ".SH OPTIONS\r\n"
                                "  -q    - Quiet: no questions and no progress lines.\r\n"
                                "  file  - A file or directory to delete; wildcards are allowed.\r\n"
                                ".SH DESCRIPTION\r\n"
                                "rm deletes files, and directories with everything inside them after a\r\n"
                                "yes/no question for each directory that is not empty. Volume roots, the\r\n"
                                "current directory and its ancestors, and read-only files are not\r\n"
                                "deleted. When one name is not found nothing is deleted.\r\n"
                                ".SH EXAMPLES\r\n"
                                "  fs0:\\> rm old.txt\r\n"
                                "  fs0:\\> rm -q logs *.tmp\r\n"
                                ".SH RETURNVALUES\r\n"
                                "  SHELL_SUCCESS            Everything was deleted.\r\n"
                                "  SHELL_INVALID_PARAMETER  A target may not be deleted.\r\n"
                                "  SHELL_NOT_FOUND          A name matched nothing.\r\n"
                                "  SHELL_ACCESS_DENIED      A file was read-only or could not be deleted.\r\n"
                                "  SHELL_ABORTED            The user declined a question.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION RM_COMMAND = {u"rm", CommandRm, 2, TRUE, RM_HELP, RM_STRINGS};
