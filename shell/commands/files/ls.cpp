/*
 * Implements the ls shell command, which turns its options and at most one path into a call to
 * ListDirectory. CommandLs drives the work in a fixed order: attribute letters, then the argument
 * count, then the path, so the first bad input decides which message appears. ResolveTarget splits
 * the path into a directory and a pattern, and the buffers it allocates belong to a LIST_TARGET on
 * CommandLs's stack for as long as the listing runs. LS_COMMAND at the end ties the command, its
 * help and its message together for the shell.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/system_table.h"
#include "shell/commands/files/file_paths.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/list_directory.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

// Takes the command name first and the directory second, the order in which CommandLs passes them.
constexpr HII_STRING STR_LS_NOT_FOUND = {111, "%H%s%N: File Not Found - '%H%s%N'\r\n"};
constexpr HII_STRING LS_STRINGS[] = {STR_LS_NOT_FOUND};

// FALSE for a character that names no attribute.
BOOLEAN AddAttributeLetter(CHAR16 Letter, UINT64* Mask) {
  // Each letter only ORs in its bit, so case and order do not matter and a repeated letter leaves
  // the mask as it was.
  switch (Letter) {
    case u'a':
    case u'A':
      *Mask |= EFI_FILE_ARCHIVE;
      return TRUE;
    case u'd':
    case u'D':
      *Mask |= EFI_FILE_DIRECTORY;
      return TRUE;
    case u'h':
    case u'H':
      *Mask |= EFI_FILE_HIDDEN;
      return TRUE;
    case u'r':
    case u'R':
      *Mask |= EFI_FILE_READ_ONLY;
      return TRUE;
    case u's':
    case u'S':
      *Mask |= EFI_FILE_SYSTEM;
      return TRUE;
    default:
      return FALSE;
  }
}

// Prints the message as well as returning the code, so callers can return its result directly and
// must not report it again.
SHELL_STATUS ReportOutOfMemory() {
  PrintLevel2(STR_L2_ALLOCATION_FAILED, u"ls");
  return SHELL_OUT_OF_RESOURCES;
}

// The directory to list and the pattern within it, from the argument.
struct LIST_TARGET {
  // In the pattern case this keeps its trailing separator, as in "fs0:\efi\".
  POOL_PTR<CHAR16> Directory;
  // "*" for a whole directory, otherwise whatever follows the last separator.
  POOL_PTR<CHAR16> Pattern;
  // TRUE when the argument named a directory or was absent, FALSE when Pattern came from the
  // argument.
  BOOLEAN ListAll = TRUE;
};

// Fills Target completely on SHELL_SUCCESS; on failure it may be partly filled and is not to be
// used. Argument may be nullptr, meaning the current directory.
SHELL_STATUS ResolveTarget(const CHAR16* Argument, LIST_TARGET* Target) {
  const CHAR16* Current = gEfiShellProtocol->GetCurDir(nullptr);
  // A path without a mapping in front can only be completed from the current directory, so the
  // lack of one is an error just in that case.
  if ((Argument == nullptr || MappingLength(Argument) == 0) && Current == nullptr) {
    PrintLevel2(STR_L2_NO_CURRENT_DIRECTORY, u"ls");
    return SHELL_NOT_FOUND;
  }
  POOL_PTR<CHAR16> Full;
  const EFI_STATUS Status = MakeAbsolutePath(Argument == nullptr ? u"" : Argument, &Full);
  if (EFI_ERROR(Status)) return Status == EFI_OUT_OF_RESOURCES ? ReportOutOfMemory() : SHELL_NOT_FOUND;
  // With no argument the path is the current directory, so the directory test is skipped. Any
  // result other than success or lack of memory sends the path to the pattern branch, which is how
  // plain files and wildcards get there.
  const EFI_STATUS Kind = Argument == nullptr ? EFI_SUCCESS : IsDirectoryPath(Full.Get());
  if (Kind == EFI_OUT_OF_RESOURCES) return ReportOutOfMemory();
  if (Kind == EFI_SUCCESS) {
    // The cast to an rvalue hands the buffer over instead of copying it, so Full must not be used
    // after this.
    Target->Directory = static_cast<POOL_PTR<CHAR16>&&>(Full);
    Target->Pattern.Reset(StrDup(u"*"));
    Target->ListAll = TRUE;
  } else {
    const CHAR16* Text = Full.Get();
    // Starting from the mapping's length splits a path without separators right after the mapping.
    // For "fs0:\efi\*.efi" the last separator is at index 8, so Cut becomes 9, Directory
    // "fs0:\efi\" and Pattern "*.efi".
    UINTN Cut = MappingLength(Text);
    for (UINTN Index = 0; Text[Index] != 0; ++Index) {
      if (Text[Index] == u'\\' || Text[Index] == u'/') Cut = Index + 1;
    }
    Target->Pattern.Reset(StrDup(Text + Cut));
    Target->Directory.Reset(StrnDup(Text, Cut));
    Target->ListAll = FALSE;
  }
  // One check covers the allocations of both branches, since a failed duplicate leaves its pointer
  // empty.
  if (!Target->Directory || !Target->Pattern) return ReportOutOfMemory();
  return SHELL_SUCCESS;
}

// ARG_PREFIX lets the letters follow -a without a space; the entry with a null name ends the
// table.
constexpr ARG_SPEC LS_OPTIONS[] = {{u"-r", ARG_FLAG}, {u"-a", ARG_PREFIX}, {u"-sfo", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE LS_SHAPE = {.Name = u"ls", .Options = LS_OPTIONS};

SHELL_STATUS CommandLs(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, LS_SHAPE);
  // StartCommand may already have settled the outcome, and then its result is final. Args below is
  // a reference obtained from Start, so Start has to stay alive until the command returns.
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  SHELL_STATUS Result = SHELL_SUCCESS;

  // The attribute mask and the letter count start at 0 and stay there when -a is absent.
  LIST_OPTIONS Options = {Args.Flag(u"-r"), 0, 0, Args.Flag(u"-sfo")};
  if (Args.Flag(u"-a")) {
    const CHAR16* Letters = Args.Value(u"-a");
    if (Letters == nullptr || *Letters == 0) {
      // LetterCount stays 0 here, and that alone tells a bare -a from one with letters: -aadhrs
      // builds the same mask, 0x37, but counts 5 letters.
      Options.AttributeMask = EFI_FILE_VALID_ATTR;
    } else {
      // The letters are the text after "-a": -ad asks for directories, -ah
      // for hidden entries, -adhrs for entries with all five attributes.
      for (const CHAR16* Letter = Letters; *Letter != 0; ++Letter) {
        // One unknown letter rejects the whole option before anything is listed, and the message
        // shows all the letters as typed.
        if (!AddAttributeLetter(*Letter, &Options.AttributeMask)) {
          PrintLevel2(STR_L2_BAD_ATTRIBUTES, u"ls", Letters);
          return SHELL_INVALID_PARAMETER;
        }
        ++Options.LetterCount;
      }
    }
  }
  // Counted after the attribute letters, which are checked first.
  if (Args.ArgumentCount() > 1) return ReportTooManyArguments(LEVEL2_GROUP, u"ls");

  LIST_TARGET Target;
  // Positional(1) is the path; ResolveTarget accepts nullptr for a missing one and has its own
  // messages, so the failure is just passed on.
  Result = ResolveTarget(Args.Positional(1), &Target);
  if (Result != SHELL_SUCCESS) return Result;

  EFI_TIME Now;
  const EFI_STATUS TimeStatus = gRT->GetTime(&Now, nullptr);
  // A clock that cannot be read is reported but does not stop the listing.
  if (EFI_ERROR(TimeStatus)) {
    PrintLevel2(STR_L2_UEFI_FUNCTION_FAILED, u"ls", u"gRT->GetTime", TimeStatus);
  }

  // Only the two codes tested below get a message here; others are returned to the shell without
  // one.
  Result = ListDirectory(Options, Target.Directory.Get(), Target.Pattern.Get(), Target.ListAll);
  // A directory that could not be read has been reported by its name; running
  // out of memory is said as such, not as a bad argument.
  if (Result == SHELL_NOT_FOUND) {
    PrintLevel2(STR_LS_NOT_FOUND, u"ls", Target.Directory.Get());
  } else if (Result == SHELL_OUT_OF_RESOURCES) {
    PrintLevel2(STR_L2_ALLOCATION_FAILED, u"ls");
  }
  return Result;
}

constexpr HELP_PAGE LS_HELP = {148,
                                ".TH ls 0 \"Lists the contents of a directory or file information.\"\r\n"
                                ".SH NAME\r\n"
                                "Lists the contents of a directory or file information.\r\n"
                                ".SH SYNOPSIS\r\n"
                                "ls [-r] [-a[attrib]] [-sfo] [file]\r\n"
                                ".SH OPTIONS\r\n"
                                "  -r      - Lists the subdirectories as well.\r\n"
                                "  -a      - Shows hidden and system entries too; with letters, only\r\n"
                                "            entries that have every one of those attributes:\r\n"
                                "              a - Archive       d - Directory     h - Hidden\r\n"
                                "              r - Read-only     s - System\r\n"
                                "  -sfo    - Standard-format output.\r\n"
                                "  file    - A directory, a file or a wildcard pattern.\r\n"
                                ".SH DESCRIPTION\r\n"
                                "Without an argument ls lists the current directory. Entries are sorted by\r\n"
                                "name without regard to case, and each directory ends with a count of its\r\n"
                                "files, their bytes and its directories. Times are shown in the current\r\n"
                                "time zone. Without -a, hidden and system entries are left out.\r\n"
                                ".SH EXAMPLES\r\n"
                                "  fs0:\\> ls\r\n"
                                "  fs0:\\> ls -r *.efi\r\n"
                                "  fs0:\\> ls -ah fs1:\\\r\n"
                                "  fs0:\\> ls -sfo\r\n"
                                ".SH RETURNVALUES\r\n"
                                "  SHELL_SUCCESS            The listing was shown.\r\n"
                                "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                "  SHELL_NOT_FOUND          Nothing matched the argument.\r\n"
                                "  SHELL_ABORTED            The user stopped the listing.\r\n"};

}  // namespace

// constinit makes the compiler reject an initializer that would need code at run time, so the
// entry is complete before any constructor runs.
constinit const SHELL_COMMAND_DEFINITION LS_COMMAND = {u"ls", CommandLs, 2, TRUE, LS_HELP, LS_STRINGS};
