/*
 * Implements the attrib command, which prints or changes the attribute bits of files.
 * CommandAttrib turns the options into one mask of bits to set and one to clear, then takes the
 * file arguments in turn: it opens the matches, hands the list to ShowAttributes or
 * ChangeAttributes, and closes it before going on. The first failure or a break ends the run, and
 * changes made up to then stay.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/break_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"

namespace {

constexpr HII_STRING STR_ATTRIB_LINE = {47, "Attrib: %1c%1c%1c%1c%1c %s\r\n"};
constexpr HII_STRING ATTRIB_STRINGS[] = {STR_ATTRIB_LINE};

// MaskOf builds these names from a sign and a letter of LETTERS, so a new attribute needs its +
// and - entries here as well as its bit there. The nullptr name closes the table.
constexpr ARG_SPEC ATTRIB_OPTIONS[] = {{u"+a", ARG_FLAG}, {u"+s", ARG_FLAG}, {u"+h", ARG_FLAG},
                                       {u"+r", ARG_FLAG}, {u"-a", ARG_FLAG}, {u"-s", ARG_FLAG},
                                       {u"-h", ARG_FLAG}, {u"-r", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE ATTRIB_SHAPE = {.Name = u"attrib", .Options = ATTRIB_OPTIONS};

struct ATTRIBUTE_LETTER {
  const CHAR16* Letter;  // "a" for +a and -a
  UINT64 Bit;
};
constexpr ATTRIBUTE_LETTER LETTERS[] = {
    {u"a", EFI_FILE_ARCHIVE}, {u"s", EFI_FILE_SYSTEM}, {u"h", EFI_FILE_HIDDEN}, {u"r", EFI_FILE_READ_ONLY}};

// Collects the bits of the options given with one sign. For "-r -h" and the sign '-' the result is
// EFI_FILE_READ_ONLY | EFI_FILE_HIDDEN, 0x1 | 0x2 = 0x3; without such options it is 0.
UINT64 MaskOf(const ARG_PACKAGE_PTR& Args, CHAR16 Sign) {
  UINT64 Mask = 0;
  for (const ATTRIBUTE_LETTER& Letter : LETTERS) {
    const CHAR16 Option[3] = {Sign, Letter.Letter[0], 0};
    if (Args.Flag(Option)) Mask |= Letter.Bit;
  }
  return Mask;
}

// A clear bit gives a space rather than nothing, so the letters keep their columns from line to
// line.
CHAR16 Mark(UINT64 Attribute, UINT64 Bit, CHAR16 Letter) { return (Attribute & Bit) != 0 ? Letter : u' '; }

SHELL_STATUS ShowAttributes(const EFI_SHELL_FILE_INFO* List) {
  // The list is circular and List itself is only its head, so the walk starts at the entry after
  // it and stops on coming back to it.
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (IsBreakRequested()) return SHELL_ABORTED;
    const EFI_SHELL_FILE_INFO* File = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    // An entry without file information is still listed, with all its marks blank.
    const UINT64 Attribute = File->Info == nullptr ? 0 : File->Info->Attribute;
    PrintLevel2(STR_ATTRIB_LINE, static_cast<UINT32>(Mark(Attribute, EFI_FILE_DIRECTORY, u'D')),
                static_cast<UINT32>(Mark(Attribute, EFI_FILE_ARCHIVE, u'A')),
                static_cast<UINT32>(Mark(Attribute, EFI_FILE_SYSTEM, u'S')),
                static_cast<UINT32>(Mark(Attribute, EFI_FILE_HIDDEN, u'H')),
                static_cast<UINT32>(Mark(Attribute, EFI_FILE_READ_ONLY, u'R')), File->FullName);
  }
  return SHELL_SUCCESS;
}

// Applies both masks to each file of the list. Add and Remove must not share a bit, which
// CommandAttrib checks beforehand. Argument is what the user typed and serves only the access
// error message.
SHELL_STATUS ChangeAttributes(const EFI_SHELL_FILE_INFO* List, UINT64 Add, UINT64 Remove, const CHAR16* Argument) {
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link; Link = Link->ForwardLink) {
    if (IsBreakRequested()) return SHELL_ABORTED;
    const EFI_SHELL_FILE_INFO* File = BASE_CR(Link, EFI_SHELL_FILE_INFO, Link);
    // A wildcard can match the directory's own entry and its parent's, which must not be changed
    // along with the files in it.
    if (StrCmp(File->FileName, u".") == 0 || StrCmp(File->FileName, u"..") == 0) continue;
    // The attributes are read anew through the handle instead of taken from the list. GetFileInfo
    // allocates the block, and POOL_PTR frees it at the end of each round.
    POOL_PTR<EFI_FILE_INFO> Info(gEfiShellProtocol->GetFileInfo(File->Handle));
    if (Info.Get() == nullptr) {
      PrintLevel2(STR_L2_CANNOT_OPEN, u"attrib", File->FullName);
      return SHELL_NOT_FOUND;
    }
    // Attributes are the one thing a read-only handle may change, so even a
    // read-only file, which cannot be opened for writing, takes them.
    EFI_STATUS Status = EFI_SUCCESS;
    // A read-only file takes no other change until that bit is gone.
    if ((Remove & EFI_FILE_READ_ONLY) != 0 && (Info->Attribute & EFI_FILE_READ_ONLY) != 0) {
      Info->Attribute &= ~EFI_FILE_READ_ONLY;
      Status = gEfiShellProtocol->SetFileInfo(File->Handle, Info.Get());
    }
    if (!EFI_ERROR(Status)) {
      // Bits named in neither mask keep their value, the directory bit among them, since
      // SetFileInfo takes the whole attribute word.
      Info->Attribute = (Info->Attribute & ~Remove) | Add;
      Status = gEfiShellProtocol->SetFileInfo(File->Handle, Info.Get());
    }
    if (EFI_ERROR(Status)) {
      PrintLevel2(STR_L2_FILE_ACCESS_ERROR, u"attrib", Argument);
      return SHELL_ACCESS_DENIED;
    }
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandAttrib(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, ATTRIB_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const UINT64 Add = MaskOf(Args, u'+');
  const UINT64 Remove = MaskOf(Args, u'-');
  const BOOLEAN Changing = Add != 0 || Remove != 0;
  // The same letter with both signs, as in "+r -r", puts its bit in both masks. This is refused
  // before any file is opened.
  if ((Add & Remove) != 0) {
    PrintLevel2(STR_L2_PARAMETERS_CONFLICT, u"attrib");
    return SHELL_INVALID_PARAMETER;
  }
  const UINTN Count = Args.PositionalCount();
  // Changing needs an explicit file argument; only the listing falls back to the whole directory.
  if (Changing && Count < 2) return ReportTooFewArguments(LEVEL2_GROUP, u"attrib");
  // File arguments start at position 1. The second half of the condition lets the loop run once
  // when there are none, with "*" standing in for the argument.
  for (UINTN Position = 1; Position < Count || (Position == 1 && Count < 2); ++Position) {
    const CHAR16* Argument = Count < 2 ? u"*" : Args.Positional(Position);
    EFI_SHELL_FILE_INFO* List = nullptr;
    // Read mode is enough for changing attributes too. A pattern that matches nothing may come
    // back as a success with no list, hence the second test.
    if (EFI_ERROR(OpenMatchingFiles(Argument, EFI_FILE_MODE_READ, &List)) || List == nullptr) {
      PrintLevel2(STR_L2_CANNOT_OPEN, u"attrib", Argument);
      return SHELL_NOT_FOUND;
    }
    const SHELL_STATUS ListResult = Changing ? ChangeAttributes(List, Add, Remove, Argument) : ShowAttributes(List);
    // The list is closed whatever ListResult is, because the call stands first in the condition. A
    // failure to close is reported only if the work itself succeeded, so it does not hide an
    // earlier error.
    if (EFI_ERROR(CloseMatchingFiles(&List)) && ListResult == SHELL_SUCCESS) {
      PrintLevel2(STR_L2_CANNOT_CLOSE, u"attrib", Argument);
      return SHELL_NOT_FOUND;
    }
    if (ListResult != SHELL_SUCCESS) return ListResult;
  }
  return SHELL_SUCCESS;
}

// The options and mark letters in this text are written by hand, so a change to ATTRIB_OPTIONS or
// ShowAttributes has to be repeated here.
constexpr HELP_PAGE ATTRIB_HELP = {135,
                                    ".TH attrib 0 \"Displays or modifies the attributes of files or directories.\"\r\n"
                                    ".SH NAME\r\n"
                                    "Shows or changes the attributes of files and directories.\r\n"
                                    ".SH SYNOPSIS\r\n"
                                    "attrib [+a|-a] [+s|-s] [+h|-h] [+r|-r] [file...]\r\n"
                                    ".SH OPTIONS\r\n"
                                    "  +a|-a  - Sets or clears the archive attribute.\r\n"
                                    "  +s|-s  - Sets or clears the system attribute.\r\n"
                                    "  +h|-h  - Sets or clears the hidden attribute.\r\n"
                                    "  +r|-r  - Sets or clears the read-only attribute.\r\n"
                                    "  file   - A file or directory name; wildcards are allowed.\r\n"
                                    ".SH DESCRIPTION\r\n"
                                    "Without an attribute option, attrib lists the attributes of the files\r\n"
                                    "(all files of the current directory when no file is given): D directory,\r\n"
                                    "A archive, S system, H hidden, R read-only. With options it changes them;\r\n"
                                    "an attribute cannot be set and cleared at once.\r\n"
                                    ".SH EXAMPLES\r\n"
                                    "  fs0:\\> attrib\r\n"
                                    "  fs0:\\> attrib +r notes.txt\r\n"
                                    "  fs0:\\> attrib -r -h *.txt\r\n"
                                    ".SH RETURNVALUES\r\n"
                                    "  SHELL_SUCCESS            The attributes were shown or changed.\r\n"
                                    "  SHELL_INVALID_PARAMETER  The options conflict or no file was given.\r\n"
                                    "  SHELL_NOT_FOUND          A file could not be opened.\r\n"
                                    "  SHELL_ACCESS_DENIED      An attribute could not be written.\r\n"
                                    "  SHELL_ABORTED            The user stopped the command.\r\n"};

}  // namespace

// Ties the command's name to its handler, help page and strings. constinit makes the compiler
// reject an initializer that would need code at run time, so the definition is ready before any
// constructor runs.
constinit const SHELL_COMMAND_DEFINITION ATTRIB_COMMAND = {u"attrib", CommandAttrib, 2,
                                                           TRUE,      ATTRIB_HELP,   ATTRIB_STRINGS};
