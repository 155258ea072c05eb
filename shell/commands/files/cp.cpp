/*
 * Handles the cp command line and leaves the copying to CopyFileList. CommandCp settles the
 * destination, gathers the matches of all sources in one list, and passes both to
 * PrepareCopyDestination, which resolves an existing destination to its full name or refuses it.
 * One COPY_SESSION goes through the whole run and carries the options, the stored overwrite answer
 * and a break that was seen. The source list stays open during the copy and is closed once
 * afterwards, whatever the outcome.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/copy_engine.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/break_request.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"

namespace {

constexpr HII_STRING STR_CP_DESTINATION_READ_ONLY = {131, "%H%s%N: The destination is read-only.\r\n"};
constexpr HII_STRING CP_STRINGS[] = {STR_CP_DESTINATION_READ_ONLY};

// An existing destination is used by its full name; a pattern matching
// several files is no destination.
SHELL_STATUS PrepareCopyDestination(EFI_SHELL_FILE_INFO* List, const CHAR16* Destination, COPY_SESSION* Session) {
  // Stays null when nothing matches, which the test below treats like a failed open: the
  // destination is taken as a new name.
  EFI_SHELL_FILE_INFO* Matches = nullptr;
  const EFI_STATUS Status = OpenMatchingFiles(Destination, EFI_FILE_MODE_READ, &Matches);
  if (EFI_ERROR(Status) || Matches == nullptr) {
    if (Matches != nullptr) (void)CloseMatchingFiles(&Matches);
    // Not knowing whether the destination exists is no "it does not".
    if (Status == EFI_OUT_OF_RESOURCES) {
      PrintLevel2(STR_L2_ALLOCATION_FAILED, u"cp");
      return SHELL_OUT_OF_RESOURCES;
    }
    // The name goes on as typed; CopyFileList decides whether it can serve, for instance refusing
    // a new name for several sources.
    return CopyFileList(List, Destination, Session, TRUE);
  }
  // Runs on every return below, and only after CopyFileList has finished, because Match->FullName
  // points into this list.
  SCOPE_EXIT CloseMatches([&Matches] { (void)CloseMatchingFiles(&Matches); });
  LIST_ENTRY* First = Matches->Link.ForwardLink;
  // Matches is the list head, not an entry. If the first entry's successor is not the head again,
  // there are at least two matches.
  if (First->ForwardLink != &Matches->Link) {
    PrintLevel2(STR_L2_AMBIGUOUS_DESTINATION, u"cp", Destination);
    return SHELL_INVALID_PARAMETER;
  }
  const EFI_SHELL_FILE_INFO* Match = BASE_CR(First, EFI_SHELL_FILE_INFO, Link);
  // Refused here, before CopyFileList asks about overwriting or writes anything.
  if (Match->Info != nullptr && (Match->Info->Attribute & EFI_FILE_READ_ONLY) != 0) {
    PrintLevel2(STR_CP_DESTINATION_READ_ONLY, u"cp");
    return SHELL_ACCESS_DENIED;
  }
  return CopyFileList(List, Match->FullName != nullptr ? Match->FullName : Destination, Session, TRUE);
}

constexpr ARG_SPEC CP_OPTIONS[] = {{u"-r", ARG_FLAG}, {u"-q", ARG_FLAG}, {nullptr, ARG_FLAG}};
// Only a minimum is set, since the number of sources is open.
constexpr COMMAND_SHAPE CP_SHAPE = {.Name = u"cp", .Options = CP_OPTIONS, .MinArguments = 1};

SHELL_STATUS CommandCp(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, CP_SHAPE);
  // Ended means the command is already over before any work of its own, and Result is what it has
  // to return.
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  SHELL_STATUS Result = SHELL_SUCCESS;

  const UINTN Arguments = Args.ArgumentCount();
  // A script copies without asking and without progress lines.
  COPY_SESSION Session = {static_cast<BOOLEAN>(Args.Flag(u"-q") || gEfiShellProtocol->BatchIsActive()),
                          Args.Flag(u"-r"), u"cp", SHELL_PROMPT_RESPONSE_NO_ANSWER, FALSE};

  // The same list goes into every OpenMatchingFiles call, so the matches of later sources join
  // those of earlier ones and one CloseMatchingFiles releases them all.
  EFI_SHELL_FILE_INFO* List = nullptr;
  POOL_PTR<CHAR16> Destination;
  // A lone argument is the source, and the copy goes into the current directory.
  if (Arguments == 1) {
    const CHAR16* Current = gEfiShellProtocol->GetCurDir(nullptr);
    if (Current == nullptr) {
      PrintLevel2(STR_L2_NO_CURRENT_DIRECTORY, u"cp");
      return SHELL_INVALID_PARAMETER;
    }
    // Copied because CleanPath below edits the string in place, and this one belongs to the shell
    // protocol.
    Destination.Reset(StrDup(Current));
  } else {
    // Positions count from 1, so the last argument sits at ArgumentCount. With "cp a b dir" that
    // is 3, and the loop below takes positions 1 and 2 as sources.
    Destination.Reset(StrDup(Args.Positional(Arguments)));
  }
  if (!Destination) {
    PrintLevel2(STR_L2_ALLOCATION_FAILED, u"cp");
    return SHELL_OUT_OF_RESOURCES;
  }
  CleanPath(Destination.Get());

  // Every source is opened before anything is copied.
  const UINTN Sources = Arguments == 1 ? 1 : Arguments - 1;
  for (UINTN Position = 1; Position <= Sources; ++Position) {
    if (IsBreakRequested()) {
      // A key press is reported to one poll only, so it has to be remembered for the checks after
      // the loop.
      Session.BreakSeen = TRUE;
      break;
    }
    const CHAR16* Source = Args.Positional(Position);
    const EFI_STATUS Status = OpenMatchingFiles(Source, EFI_FILE_MODE_READ, &List);
    // One source without a match ends the command. The sources opened so far are released, and
    // nothing has been copied yet.
    if (EFI_ERROR(Status) || List == nullptr) {
      if (List != nullptr) (void)CloseMatchingFiles(&List);
      if (Status == EFI_OUT_OF_RESOURCES) {
        PrintLevel2(STR_L2_ALLOCATION_FAILED, u"cp");
        return SHELL_OUT_OF_RESOURCES;
      }
      PrintLevel2(STR_L2_FILE_NOT_FOUND, u"cp", Source);
      return SHELL_NOT_FOUND;
    }
  }
  if (List != nullptr && !Session.BreakSeen) Result = PrepareCopyDestination(List, Destination.Get(), &Session);
  // The list is closed after a break or a failed copy too. A close that fails is reported only
  // when the copy succeeded, so it never replaces an earlier error.
  if (List != nullptr && EFI_ERROR(CloseMatchingFiles(&List)) && Result == SHELL_SUCCESS) {
    PrintLevel2(STR_L2_FILE_ERROR, u"cp", Destination.Get(), EFI_ACCESS_DENIED);
    Result = SHELL_ACCESS_DENIED;
  }
  // CopyFileList leaves its loop on a break without setting an error, so Result may still say
  // success here; the remembered break turns that into SHELL_ABORTED.
  if (Session.BreakSeen || IsBreakRequested()) return SHELL_ABORTED;
  return Result;
}

constexpr HELP_PAGE CP_HELP = {137,
                                ".TH cp 0 \"Copies files or directories.\"\r\n"
                                ".SH NAME\r\n"
                                "Copies one or more files or directories to another location.\r\n"
                                ".SH SYNOPSIS\r\n"
                                "cp [-r] [-q] src [src...] [dst]\r\n"
                                ".SH OPTIONS\r\n"
                                "  -r   - Copies directories with everything below them.\r\n"
                                "  -q   - Quiet: no progress lines and no overwrite questions.\r\n"
                                "  src  - A source file or directory; wildcards are allowed.\r\n"
                                "  dst  - The destination file or directory; without it, the current\r\n"
                                "         directory.\r\n"
                                ".SH DESCRIPTION\r\n"
                                "cp copies files, and with -r whole directory trees, within a volume or\r\n"
                                "between volumes. Several sources need a directory as destination.\r\n"
                                "Before an existing file is replaced cp asks Yes, No, All or Cancel; All\r\n"
                                "and Cancel hold for the rest of the command. In a script, and with -q,\r\n"
                                "cp neither asks nor prints its progress, and overwrites.\r\n"
                                "An existing destination is replaced only after the new copy is complete,\r\n"
                                "so a copy that fails leaves it as it was. Copying a file onto itself, also\r\n"
                                "under another mapping name of the same volume, is refused.\r\n"
                                ".SH EXAMPLES\r\n"
                                "  fs0:\\> cp readme.txt backup.txt\r\n"
                                "  fs0:\\> cp *.efi fs1:\\tools\r\n"
                                "  fs0:\\> cp -r efi fs1:\\\r\n"
                                ".SH RETURNVALUES\r\n"
                                "  SHELL_SUCCESS            Everything was copied.\r\n"
                                "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                "  SHELL_NOT_FOUND          A source was not found.\r\n"
                                "  SHELL_VOLUME_FULL        The destination volume is too small.\r\n"
                                "  SHELL_ACCESS_DENIED      A file could not be opened or created.\r\n"
                                "  SHELL_ABORTED            The user cancelled the copy.\r\n"};

}  // namespace

// CP_STRINGS is handed over with the command because it holds the read-only message that is
// defined in this file. constinit makes the compiler reject the table if it would need code to run
// at startup.
constinit const SHELL_COMMAND_DEFINITION CP_COMMAND = {u"cp", CommandCp, 2, TRUE, CP_HELP, CP_STRINGS};
