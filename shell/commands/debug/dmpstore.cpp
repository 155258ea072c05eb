/*
 * Implements the dmpstore shell command, which shows, deletes, saves or loads firmware variables.
 * CommandDmpstore turns the arguments into a selection of name pattern and GUID, opens the file
 * that a save or load needs, and hands both to WalkVariables or LoadVariables. Those two report
 * through a Found flag and a status, from which the command picks its own result. Conflicting
 * flags are refused before any file is touched, and the file is ready before the walk or load
 * begins.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/global_variable.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/debug/dmpstore_strings.h"
#include "shell/commands/debug/guid_argument.h"
#include "shell/commands/debug/variable_load.h"
#include "shell/commands/debug/variable_walk.h"
#include "shell/lib/library_state.h"
#include "shell/lib/shell_file.h"

namespace {

// An option marked ARG_VALUE can be present while its value is missing; CommandDmpstore checks for
// that itself. The null entry ends the table.
constexpr ARG_SPEC DMPSTORE_OPTIONS[] = {{u"-d", ARG_FLAG},    {u"-l", ARG_VALUE},    {u"-s", ARG_VALUE},
                                         {u"-all", ARG_FLAG},  {u"-guid", ARG_VALUE}, {u"-sfo", ARG_FLAG},
                                         {nullptr, ARG_FLAG}};

// The first conflicting pair of flags, in the order they are checked.
SHELL_STATUS CheckFlags(const ARG_PACKAGE_PTR& Args) {
  // Either file option rules out -d and -sfo, so the later branches test the two as one. The
  // branches form one chain, so a command line with several conflicts is told only the first: -all
  // and -guid together with -l and -s names just -all and -guid.
  const BOOLEAN LoadOrSave = Args.Flag(u"-l") || Args.Flag(u"-s");
  const CHAR16* First = nullptr;
  const CHAR16* Second = nullptr;
  if (Args.Flag(u"-all") && Args.Flag(u"-guid")) {
    First = u"-all";
    Second = u"-guid";
  } else if (Args.Flag(u"-l") && Args.Flag(u"-s")) {
    First = u"-l";
    Second = u"-s";
  } else if (LoadOrSave && Args.Flag(u"-d")) {
    First = u"-l or -s";
    Second = u"-d";
  } else if (LoadOrSave && Args.Flag(u"-sfo")) {
    First = u"-l or -s";
    Second = u"-sfo";
  } else {
    return SHELL_SUCCESS;
  }
  PrintDebug1(STR_D1_FLAGS_CONFLICT, u"dmpstore", First, Second);
  return SHELL_INVALID_PARAMETER;
}

// The one positional argument is the variable name or pattern. CheckFlags is handed over here, not
// called by CommandDmpstore.
constexpr COMMAND_SHAPE DMPSTORE_SHAPE = {
    .Name = u"dmpstore", .Options = DMPSTORE_OPTIONS, .MaxArguments = 1, .CheckFirst = CheckFlags};

// The answer has two parts: the return value tells whether the file's information could be had,
// and *Directory is written only when it could. Callers must test the return value first.
BOOLEAN IsDirectory(SHELL_FILE_HANDLE File, BOOLEAN* Directory) {
  const POOL_PTR<EFI_FILE_INFO> Info(gEfiShellProtocol->GetFileInfo(File));
  if (!Info) return FALSE;
  *Directory = (Info->Attribute & EFI_FILE_DIRECTORY) != 0;
  return TRUE;
}

// A save always starts from an empty file: one already there is deleted
// first, unless it is a directory.
SHELL_STATUS CreateSaveFile(const CHAR16* Name, SHELL_FILE* File) {
  // Opened without EFI_FILE_MODE_CREATE, so this doubles as a test for an existing file: success
  // means something has to be removed, EFI_NOT_FOUND means the name is free, and another error
  // stops the save.
  STATUS_OR<SHELL_FILE> Existing = OpenShellFile(Name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
  if (!Existing.IsError()) {
    BOOLEAN Directory = FALSE;
    if (!IsDirectory(Existing.Value().Get(), &Directory)) {
      PrintDebug1(STR_DMP_CANNOT_OPEN, u"dmpstore", Name);
      return SHELL_INVALID_PARAMETER;
    }
    // Checked before the delete below, which would otherwise be tried on the directory itself.
    if (Directory) {
      PrintDebug1(STR_DMP_IS_DIRECTORY, u"dmpstore", Name);
      return SHELL_INVALID_PARAMETER;
    }
    // DeleteFile closes the handle, whatever it answers.
    if (gEfiShellProtocol->DeleteFile(Existing.Value().Release()) != EFI_SUCCESS) {
      PrintDebug1(STR_DMP_CANNOT_DELETE, u"dmpstore", Name);
      return SHELL_INVALID_PARAMETER;
    }
  } else if (Existing.Status() != EFI_NOT_FOUND) {
    PrintDebug1(STR_DMP_CANNOT_OPEN, u"dmpstore", Name);
    return SHELL_INVALID_PARAMETER;
  }
  // Nothing holds the name by now, so this makes a new file and no tail of a longer old save can
  // follow the new records. UEFI accepts the create bit only together with read and write.
  STATUS_OR<SHELL_FILE> Created =
      OpenShellFile(Name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE);
  if (Created.IsError()) {
    PrintDebug1(STR_DMP_CANNOT_OPEN, u"dmpstore", Name);
    return SHELL_INVALID_PARAMETER;
  }
  *File = Created.TakeValue();
  return SHELL_SUCCESS;
}

// Opens the file for reading only. *File is assigned on success alone, so after an error the
// caller's object is as it was.
SHELL_STATUS OpenLoadFile(const CHAR16* Name, SHELL_FILE* File) {
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(Name, EFI_FILE_MODE_READ);
  if (Opened.IsError()) {
    PrintDebug1(STR_DMP_CANNOT_OPEN, u"dmpstore", Name);
    return SHELL_INVALID_PARAMETER;
  }
  BOOLEAN Directory = FALSE;
  if (!IsDirectory(Opened.Value().Get(), &Directory)) {
    PrintDebug1(STR_DMP_CANNOT_OPEN, u"dmpstore", Name);
    return SHELL_DEVICE_ERROR;
  }
  if (Directory) {
    PrintDebug1(STR_DMP_IS_DIRECTORY, u"dmpstore", Name);
    return SHELL_INVALID_PARAMETER;
  }
  *File = Opened.TakeValue();
  return SHELL_SUCCESS;
}

// What nothing matching is told as, by what was asked for.
void ReportNothingFound(const VARIABLE_SELECTION& Selection, BOOLEAN Sfo) {
  const CHAR16* Name = Selection.Pattern;
  // A null Guid means every vendor GUID, a null Name that no name was asked for. Because the
  // command starts from the global variable GUID, "dmpstore Foo" lands in this branch with that
  // GUID, while "dmpstore -all Foo" reaches the next one.
  if (Name != nullptr && Selection.Guid != nullptr) {
    PrintDebug1(STR_DMP_NONE_GUID_NAME, u"dmpstore", Selection.Guid, Name);
  } else if (Name != nullptr) {
    if (Sfo) {
      PrintDebug1(STR_DMP_NONE_NAME_SFO, Name);
    } else {
      PrintDebug1(STR_DMP_NONE_NAME, u"dmpstore", Name);
    }
  } else if (Selection.Guid != nullptr) {
    if (Sfo) {
      PrintDebug1(STR_DMP_NONE_GUID_SFO, Selection.Guid);
    } else {
      PrintDebug1(STR_DMP_NONE_GUID, u"dmpstore", Selection.Guid);
    }
  } else if (Sfo) {
    PrintDebug1(STR_DMP_NONE_SFO);
  } else {
    PrintDebug1(STR_DMP_NONE, u"dmpstore");
  }
}

SHELL_STATUS CommandDmpstore(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, DMPSTORE_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  const BOOLEAN Sfo = Args.Flag(u"-sfo");

  EFI_GUID Guid = EFI_GLOBAL_VARIABLE;
  // Selection keeps a pointer to the local Guid, so when ParseGuidArgument overwrites Guid below,
  // the selection follows. Guid must stay in scope until the walk or load has returned.
  VARIABLE_SELECTION Selection = {Args.Positional(1), &Guid};
  if (Args.Flag(u"-all")) {
    Selection.Guid = nullptr;
  } else if (Args.Flag(u"-guid")) {
    const CHAR16* Text = Args.Value(u"-guid");
    if (Text == nullptr) {
      PrintDebug1(STR_D1_MISSING_ARGUMENT, u"dmpstore", u"-guid");
      return SHELL_INVALID_PARAMETER;
    }
    if (!ParseGuidArgument(Text, &Guid)) {
      PrintDebug1(STR_D1_INVALID_ARGUMENT, u"dmpstore", Text);
      return SHELL_INVALID_PARAMETER;
    }
  }

  const CHAR16* SaveName = Args.Value(u"-s");
  const CHAR16* LoadName = Args.Value(u"-l");
  static constexpr const CHAR16* FILE_FLAGS[] = {u"-s", u"-l"};
  for (const CHAR16* Flag : FILE_FLAGS) {
    // A file option without its value leaves SaveName or LoadName null, the same as if it had not
    // been given. Without this check "dmpstore -s" would fall through to WALK_DISPLAY and list the
    // variables instead of saving them.
    if (Args.Flag(Flag) && Args.Value(Flag) == nullptr) {
      PrintDebug1(STR_D1_MISSING_ARGUMENT, u"dmpstore", Flag);
      return SHELL_INVALID_PARAMETER;
    }
  }
  // Declared outside the branches so that the opened file lives until the walk or load is done.
  // For a display or a delete no file is put into it.
  SHELL_FILE File;
  if (SaveName != nullptr) {
    const SHELL_STATUS Prepared = CreateSaveFile(SaveName, &File);
    if (Prepared != SHELL_SUCCESS) return Prepared;
    PrintDebug1(STR_DMP_SAVE_TO, SaveName);
  } else if (LoadName != nullptr) {
    const SHELL_STATUS Opened = OpenLoadFile(LoadName, &File);
    if (Opened != SHELL_SUCCESS) return Opened;
    PrintDebug1(STR_DMP_LOAD_FROM, LoadName);
  }
  if (Sfo) PrintDebug1(STR_D1_SFO_HEADER, u"dmpstore");

  BOOLEAN Found = FALSE;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (LoadName != nullptr) {
    Result = LoadVariables(File.Get(), Selection, &Found);
  } else {
    // The order of these tests settles nothing between -s and -d, which CheckFlags does not let
    // through together. Display is what remains when neither is given.
    const WALK_MODE Mode = SaveName != nullptr ? WALK_SAVE : Args.Flag(u"-d") ? WALK_DELETE : WALK_DISPLAY;
    Result = WalkVariables(WALK_REQUEST{Selection, Mode, File.Get(), Sfo}, &Found);
  }
  // Found outranks the status: once a variable matched, Result goes back unchanged, be it success
  // or an error, and the messages below are skipped.
  if (Found) return Result;
  // A break, and a store that could not be enumerated, are what they are,
  // not an empty store; a walk that failed has said so already.
  if (Result == SHELL_ABORTED || Result == SHELL_DEVICE_ERROR) return Result;
  // Lack of memory has to be caught before ReportNothingFound, which would claim that no variable
  // matched.
  if (Result == SHELL_OUT_OF_RESOURCES) {
    PrintDebug1(STR_D1_OUT_OF_MEMORY, u"dmpstore");
    return Result;
  }
  ReportNothingFound(Selection, Sfo);
  return SHELL_NOT_FOUND;
}

constexpr HELP_PAGE DMPSTORE_HELP = {
    813,
    ".TH dmpstore 0 \"Manages all UEFI variables.\"\r\n"
    ".SH NAME\r\n"
    "Displays, deletes, saves or loads UEFI variables.\r\n"
    ".SH SYNOPSIS\r\n"
    "dmpstore [-b] [-d] [-all | ([variable] [-guid guid])] [-sfo]\r\n"
    "dmpstore [-all | ([variable] [-guid guid])] [-s file]\r\n"
    "dmpstore [-all | ([variable] [-guid guid])] [-l file]\r\n"
    ".SH OPTIONS\r\n"
    "  -b       - Displays one screen at a time.\r\n"
    "  -d       - Deletes the variables instead of displaying them.\r\n"
    "  -s file  - Saves the variables to a file, replacing what it held.\r\n"
    "  -l file  - Sets the variables held in a file written by -s.\r\n"
    "  -all     - Acts on the variables of every vendor GUID.\r\n"
    "  -guid    - Acts on the variables of this vendor GUID (its registry form,\r\n"
    "             or a name the shell knows for it).\r\n"
    "  -sfo     - Displays the information in standard-format output.\r\n"
    "  variable - A name, or a pattern with * ? and [...], matched without regard\r\n"
    "             to case.\r\n"
    ".SH DESCRIPTION\r\n"
    "Without -all or -guid, dmpstore acts on the variables of the global variable\r\n"
    "GUID 8BE4DF61-93CA-11D2-AA0D-00E098032B8C. Variables are shown as their\r\n"
    "attributes, size and a hexadecimal dump, the last one the firmware lists\r\n"
    "first. A file written by -s holds one record per variable with its name,\r\n"
    "GUID, attributes, data and a CRC-32; -l sets nothing unless every record of\r\n"
    "the file is whole and its CRC holds.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> dmpstore\r\n"
    "  Shell> dmpstore -all -sfo\r\n"
    "  Shell> dmpstore Boot* -s fs0:\\boot.dmp\r\n"
    "  Shell> dmpstore -l fs0:\\boot.dmp\r\n"
    "  Shell> dmpstore Test -guid 158DEF5A-F656-419C-B027-7A3192C079D2 -d\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The variables were handled.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
    "  SHELL_NOT_FOUND          No variable matched.\r\n"
    "  SHELL_VOLUME_CORRUPTED   The file given to -l is not a whole save file.\r\n"
    "  SHELL_DEVICE_ERROR       The store or a file could not be read or written.\r\n"
    "  SHELL_NOT_READY          A variable could not be read, deleted or set.\r\n"
    "  SHELL_ABORTED            The user stopped the command.\r\n"};

}  // namespace

// Ties the command's name to its function, help page and messages. constinit makes the build fail
// if this could not be set up at compile time, so it does not depend on the order of run-time
// constructors.
constinit const SHELL_COMMAND_DEFINITION DMPSTORE_COMMAND = {u"dmpstore",    CommandDmpstore, 0, TRUE,
                                                             DMPSTORE_HELP, DMPSTORE_STRINGS};
