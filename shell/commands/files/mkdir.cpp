/*
 * Makes each directory named on the command line, together with the missing directories on its
 * path. CommandMkdir takes the names in order: one that is already a directory is reported and
 * passed over, any other goes to CreatePath. CreatePath works on a cleaned copy of the name and
 * hands ever longer prefixes of it to EnsureDirectory, so a parent is there before its child is
 * made. The first name that cannot be made ends the command, and directories made up to then stay.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_with_attributes.h"
#include "shell/lib/print.h"
#include "shell/lib/shell_file.h"

namespace {

constexpr HII_STRING STR_DIRECTORY_EXISTS = {52, "Directory '%B%s%N' already exists.\r\n"};
constexpr HII_STRING STR_DIRECTORY_NOT_CREATED = {53, "Directory '%B%s%N' unable to create.\r\n"};
constexpr HII_STRING MKDIR_STRINGS[] = {STR_DIRECTORY_EXISTS, STR_DIRECTORY_NOT_CREATED};

BOOLEAN IsExistingDirectory(const CHAR16* Name) {
  // The mode leaves out the create flag, so asking whether the directory exists cannot bring it
  // into being.
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(Name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
  return !Opened.IsError() && !EFI_ERROR(IsDirectoryHandle(Opened.Value().Get()));
}

// Opens Prefix as a directory, creating it when that fails.
EFI_STATUS EnsureDirectory(const CHAR16* Prefix) {
  if (!OpenShellFile(Prefix, EFI_FILE_MODE_READ).IsError()) return EFI_SUCCESS;
  SHELL_FILE_HANDLE Created = nullptr;
  // Only the directory itself is wanted, so the new handle is closed at once and the status of the
  // creation alone is returned.
  const EFI_STATUS Status = CreateDirectoryByName(Prefix, &Created);
  (void)SHELL_FILE(Created).Close();
  return Status;
}

// Makes every missing directory along Path, the last element included.
EFI_STATUS CreatePath(const CHAR16* Path) {
  // The loop below writes terminators into the text, so it needs a copy of its own; Path belongs
  // to the caller.
  POOL_PTR<CHAR16> Clean(StrDup(Path));
  if (!Clean) return EFI_OUT_OF_RESOURCES;
  CleanPath(Clean.Get());
  CHAR16* Text = Clean.Get();
  // An empty name (mkdir "" or mkdir ^ with no current directory to stand
  // for it) names no directory to make.
  if (Text[0] == 0) return EFI_INVALID_PARAMETER;
  // Cuts the text after each "\" in turn. For "fs0:\a\b" the prefixes are "fs0:\" (cut at index 5)
  // and "fs0:\a\" (cut at index 7); the call after the loop makes the full "fs0:\a\b". Starting at
  // 1 keeps Text[Index - 1] inside the string.
  for (UINTN Index = 1; Text[Index] != 0; ++Index) {
    if (Text[Index - 1] != u'\\') continue;
    const CHAR16 Saved = Text[Index];
    Text[Index] = 0;
    const EFI_STATUS Status = EnsureDirectory(Text);
    // Put back before the status is looked at: with the terminator left in place the loop would
    // end here and the deeper directories would never be made.
    Text[Index] = Saved;
    if (EFI_ERROR(Status)) return Status;
  }
  return EnsureDirectory(Text);
}

constexpr ARG_SPEC MKDIR_OPTIONS[] = {{nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE MKDIR_SHAPE = {.Name = u"mkdir", .Options = MKDIR_OPTIONS, .MinArguments = 1};

SHELL_STATUS CommandMkdir(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, MKDIR_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  SHELL_STATUS Result = SHELL_SUCCESS;

  const UINTN Count = Args.PositionalCount();
  // PositionalCount includes position 0, which is not a directory name, so the names run from 1 to
  // Count - 1.
  for (UINTN Position = 1; Position < Count; ++Position) {
    const CHAR16* Name = Args.Positional(Position);
    if (IsExistingDirectory(Name)) {
      PrintLevel2(STR_DIRECTORY_EXISTS, Name);
      // Remembered rather than returned, so the later names still get their turn.
      Result = SHELL_INVALID_PARAMETER;
      continue;
    }
    if (EFI_ERROR(CreatePath(Name))) {
      PrintLevel2(STR_DIRECTORY_NOT_CREATED, Name);
      // Replaces a SHELL_INVALID_PARAMETER remembered from an earlier name. Each failure of
      // CreatePath, lack of memory included, ends up as this one status.
      return SHELL_ACCESS_DENIED;
    }
  }
  return Result;
}

constexpr HELP_PAGE MKDIR_HELP = {139,
                                   ".TH mkdir 0 \"Creates directories.\"\r\n"
                                   ".SH NAME\r\n"
                                   "Creates one or more new directories.\r\n"
                                   ".SH SYNOPSIS\r\n"
                                   "mkdir dir [dir...]\r\n"
                                   ".SH OPTIONS\r\n"
                                   "  dir  - The directory to create; missing directories on its path are\r\n"
                                   "         created as well.\r\n"
                                   ".SH DESCRIPTION\r\n"
                                   "mkdir creates each named directory in turn. A directory that exists\r\n"
                                   "already is reported, and the later names are still created.\r\n"
                                   ".SH EXAMPLES\r\n"
                                   "  fs0:\\> mkdir test\r\n"
                                   "  fs0:\\> mkdir a\\b\\c other\r\n"
                                   ".SH RETURNVALUES\r\n"
                                   "  SHELL_SUCCESS            Every directory was created.\r\n"
                                   "  SHELL_INVALID_PARAMETER  A directory existed already.\r\n"
                                   "  SHELL_ACCESS_DENIED      A directory could not be created.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION MKDIR_COMMAND = {u"mkdir", CommandMkdir, 2, TRUE, MKDIR_HELP, MKDIR_STRINGS};
