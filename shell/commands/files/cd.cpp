/*
 * Shows the current directory or makes another one current. CommandCd works on an unquoted copy of
 * the argument, refuses a volume name that is not mapped, and has BuildTarget turn what was typed
 * into one absolute path. CleanPath edits that string in place, and the result must prove to be a
 * directory before SetCurDir, the one call here that changes anything, is reached. The current
 * directories themselves are held by the shell protocol, not here.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE CD_SHAPE = {.Name = u"cd", .Options = NO_OPTIONS, .MaxArguments = 1};

// The characters before the first colon: 3 for "FS0:\efi". Both "efi" and ":efi" give 0, so a
// caller that must tell them apart looks for the colon itself.
UINTN MappingLength(const CHAR16* Path) {
  const CHAR16* Colon = StrChr(Path, u':');
  return Colon == nullptr ? 0 : static_cast<UINTN>(Colon - Path);
}

// Removes every double quote in place.
void RemoveQuotes(CHAR16* Text) {
  CHAR16* Out = Text;
  for (const CHAR16* In = Text; *In != 0; ++In) {
    // Out never runs ahead of In, so no character is overwritten before it has been read.
    if (*In != u'"') *Out++ = *In;
  }
  *Out = 0;
}

// The absolute path the argument names, as a new string.
CHAR16* BuildTarget(const CHAR16* Current, const CHAR16* Argument) {
  const UINTN ArgumentMapping = MappingLength(Argument);
  if (ArgumentMapping != 0 || Argument[0] == u':') {
    // For "FS1:dir" the mapping length is 3, so Rest starts at offset 4, "dir".
    const CHAR16* Rest = Argument + ArgumentMapping + 1;
    // "FS1:dir" is relative to that volume's own current directory.
    if (*Rest != u'\\' && *Rest != u'/') {
      // One more than the mapping length keeps the colon: the protocol is asked about "FS1:", not
      // "FS1".
      POOL_PTR<CHAR16> Mapping(StrnDup(Argument, ArgumentMapping + 1));
      if (Mapping.Get() == nullptr) return nullptr;
      const CHAR16* Base = gEfiShellProtocol->GetCurDir(Mapping.Get());
      if (Base == nullptr) return nullptr;
      // Base stays the protocol's string, so it is copied in both cases. With "FS1:\tools" as
      // Base, "FS1:" gives "FS1:\tools" and "FS1:dir" gives "FS1:\tools\dir".
      return *Rest == 0 ? StrDup(Base) : AppendFormatted(Base, u"\\%s", Rest);
    }
    return StrDup(Argument);
  }
  if (Argument[0] == u'\\' || Argument[0] == u'/') {
    // A path from the root keeps only the volume of Current: "\boot" typed in "FS0:\efi" becomes
    // "FS0:\boot".
    POOL_PTR<CHAR16> Root(StrnDup(Current, MappingLength(Current) + 1));
    return Root.Get() == nullptr ? nullptr : AppendFormatted(Root.Get(), u"%s", Argument);
  }
  // The parts are only joined here, so ".." is still in the text; the caller has to run CleanPath
  // on the result.
  return AppendFormatted(Current, u"\\%s", Argument);
}

SHELL_STATUS CommandCd(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, CD_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const CHAR16* Current = gEfiShellProtocol->GetCurDir(nullptr);
  if (Current == nullptr) {
    PrintLevel2(STR_L2_NO_CURRENT_DIRECTORY, u"cd");
    return SHELL_NOT_FOUND;
  }
  const CHAR16* Typed = Args.Positional(1);
  if (Typed == nullptr) {
    PrintLevel2(STR_L2_TEXT_LINE, Current);
    return SHELL_SUCCESS;
  }
  // RemoveQuotes writes into its argument, and the typed text is const, so it gets a copy.
  POOL_PTR<CHAR16> Argument(StrDup(Typed));
  if (Argument.Get() == nullptr) {
    PrintLevel2(STR_L2_NO_MAPPING, u"cd");
    return SHELL_OUT_OF_RESOURCES;
  }
  RemoveQuotes(Argument.Get());

  // A path on another volume changes that volume's directory and leaves the
  // current volume alone; a name that is not mapped is an error.
  const UINTN ArgumentMapping = MappingLength(Argument.Get());
  if (StrChr(Argument.Get(), u':') != nullptr) {
    POOL_PTR<CHAR16> Mapping(StrnDup(Argument.Get(), ArgumentMapping + 1));
    if (Mapping.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
    // A leading colon (":dir") names no volume and is refused before the map is asked.
    if (ArgumentMapping == 0 || gEfiShellProtocol->GetDevicePathFromMap(Mapping.Get()) == nullptr) {
      PrintLevel2(STR_L2_NO_MAPPING, u"cd");
      return SHELL_NOT_FOUND;
    }
  }

  POOL_PTR<CHAR16> Target(BuildTarget(Current, Argument.Get()));
  if (Target.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
  CleanPath(Target.Get());
  // Measured only now because CleanPath may have changed the text. For "FS0:\efi" the mapping
  // length is 3 and Directory points at "\efi", inside Target's own buffer, so Target must live
  // until SetCurDir returns.
  const UINTN TargetMapping = MappingLength(Target.Get());
  const CHAR16* Directory = Target.Get() + TargetMapping + 1;
  if (EFI_ERROR(IsDirectoryPath(Target.Get()))) {
    PrintLevel2(STR_L2_NOT_A_DIRECTORY, u"cd", Target.Get());
    return SHELL_NOT_FOUND;
  }
  // SetCurDir takes volume and directory separately. Naming the volume every time lets a relative
  // path and a path on another volume go through the same call.
  POOL_PTR<CHAR16> Mapping(StrnDup(Target.Get(), TargetMapping + 1));
  if (Mapping.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
  // "FS0:\" and "FS0:" both name the root.
  const CHAR16* NewDirectory = *Directory == 0 ? u"\\" : Directory;
  if (EFI_ERROR(gEfiShellProtocol->SetCurDir(Mapping.Get(), NewDirectory))) {
    PrintLevel2(STR_L2_DIRECTORY_NOT_FOUND, u"cd", Target.Get());
    return SHELL_NOT_FOUND;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE CD_HELP = {
    136,
    ".TH cd 0 \"Displays or changes the current directory.\"\r\n"
    ".SH NAME\r\n"
    "Shows or changes the current directory.\r\n"
    ".SH SYNOPSIS\r\n"
    "cd [path]\r\n"
    ".SH OPTIONS\r\n"
    "  path  - The new directory: relative, from the root (\"\\...\"), or with a\r\n"
    "          mapping name (\"fs0:\\dir\").\r\n"
    ".SH DESCRIPTION\r\n"
    "Without an argument cd prints the current directory. With a path it makes\r\n"
    "that directory current. \"..\" is the parent directory; at the root it stays\r\n"
    "at the root. A path on another file system changes that file system's\r\n"
    "directory; type its mapping name to move there. The aliases \"cd..\" and\r\n"
    "\"cd\\\" stand for \"cd ..\" and \"cd \\\".\r\n"
    ".SH EXAMPLES\r\n"
    "  fs0:\\> cd efi\\boot\r\n"
    "  fs0:\\efi\\boot> cd ..\r\n"
    "  fs0:\\efi> cd \\\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The directory was shown or changed.\r\n"
    "  SHELL_INVALID_PARAMETER  Too many arguments were given.\r\n"
    "  SHELL_NOT_FOUND          The directory does not exist or there is no current directory.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION CD_COMMAND = {u"cd", CommandCd, 2, TRUE, CD_HELP, {}};
