/*
 * Implements the shell's setsize command, which gives one or more files the same size.
 * CommandSetSize validates and converts the size once, then calls SetOneSize for each name in the
 * order typed. SetOneSize opens the file, creating it if need be, and leaves the resizing itself
 * to ChangeFileSize.
 */
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/file_contents.h"
#include "shell/lib/number_text.h"
#include "shell/lib/shell_file.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
// The size and at least one file name. No maximum is given, since the list of files is open-ended.
constexpr COMMAND_SHAPE SETSIZE_SHAPE = {.Name = u"setsize", .Options = NO_OPTIONS, .MinArguments = 2};

constexpr HII_STRING STR_SIZE_NEEDED = {1300, "%H%s%N: A valid size must be specified\r\n"};
constexpr HII_STRING STR_VOLUME_FULL = {1301, "%H%s%N: The volume is full\r\n"};
constexpr HII_STRING STR_SIZE_CHANGED = {1302, "Size changed on '%B%s%N'.\r\n"};
constexpr HII_STRING STR_SIZE_UNCHANGED = {1303, "%H%s%N: Unable to change size on '%B%s%N'\r\n"};
constexpr HII_STRING SETSIZE_STRINGS[] = {STR_SIZE_NEEDED, STR_VOLUME_FULL, STR_SIZE_CHANGED, STR_SIZE_UNCHANGED};

// Prints one message for the file, whether it succeeds or fails, and returns a shell status that
// CommandSetSize passes on unchanged.
SHELL_STATUS SetOneSize(const CHAR16* Name, UINT64 Size) {
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(Name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
  // The first open omits the create flag, so an existing file is used as it is. Any failure, not
  // just a missing file, leads to the second attempt, and only the second one's error is reported.
  if (Opened.IsError()) {
    Opened = OpenShellFile(Name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE);
  }
  if (Opened.IsError()) {
    PrintDebug1(STR_D1_CANNOT_OPEN, u"setsize", Name);
    return SHELL_INVALID_PARAMETER;
  }
  const EFI_STATUS Status = ChangeFileSize(Opened.Value().Get(), Size);
  // Tested ahead of the general error check, which would also catch it, so that a full volume
  // keeps its own message and result. A file created just above is not removed on either failure.
  if (Status == EFI_VOLUME_FULL) {
    PrintDebug1(STR_VOLUME_FULL, u"setsize");
    return SHELL_VOLUME_FULL;
  }
  if (EFI_ERROR(Status)) {
    PrintDebug1(STR_SIZE_UNCHANGED, u"setsize", Name);
    return SHELL_INVALID_PARAMETER;
  }
  PrintDebug1(STR_SIZE_CHANGED, Name);
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandSetSize(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, SETSIZE_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const CHAR16* SizeText = Args.Positional(1);
  // Checked before any file is opened, so a bad size creates and changes nothing.
  if (!IsValidNumber(SizeText, FALSE, FALSE, FALSE)) {
    PrintDebug1(STR_SIZE_NEEDED, u"setsize");
    return SHELL_INVALID_PARAMETER;
  }
  // For "setsize 0x1000 a.bin b.bin" this is 4096, and both files get it.
  const UINT64 Size = TextToUintn(SizeText);
  // The first failure ends the walk; the files before it keep their new size.
  for (UINTN Index = 2; Index < Args.PositionalCount(); ++Index) {
    // Position 1 is the size, so the names start at 2. A name given twice is simply resized twice
    // to the same size.
    const SHELL_STATUS Result = SetOneSize(Args.Positional(Index), Size);
    if (Result != SHELL_SUCCESS) return Result;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE SETSIZE_HELP = {801,
                                     ".TH setsize 0 \"sets the size of files\"\r\n"
                                     ".SH NAME\r\n"
                                     "Sets the size of files, creating those that do not exist.\r\n"
                                     ".SH SYNOPSIS\r\n"
                                     "setsize size file [file ...]\r\n"
                                     ".SH OPTIONS\r\n"
                                     "  size  - The new size in bytes (hexadecimal with 0x).\r\n"
                                     "  file  - The files to change.\r\n"
                                     ".SH DESCRIPTION\r\n"
                                     "A file grows with zero bytes and shrinks from its end. The first file\r\n"
                                     "that cannot be changed ends the command.\r\n"
                                     ".SH EXAMPLES\r\n"
                                     "  Shell> setsize 0 log.txt\r\n"
                                     "  Shell> setsize 0x1000 a.bin b.bin\r\n"
                                     ".SH RETURNVALUES\r\n"
                                     "  SHELL_SUCCESS            Every file has the size.\r\n"
                                     "  SHELL_INVALID_PARAMETER  Bad arguments, or a file that could not change.\r\n"
                                     "  SHELL_VOLUME_FULL        The volume has no room for the size.\r\n"};

}  // namespace

// Ties the name, handler, help page and strings together for the shell, fixed at compile time by
// constinit.
constinit const SHELL_COMMAND_DEFINITION SETSIZE_COMMAND = {u"setsize", CommandSetSize, 0, TRUE, SETSIZE_HELP,
                                                            SETSIZE_STRINGS};
