/*
 * Prints the shell's version and, when no short form is asked for, its supplier and the firmware's
 * details as well. CommandVer first lets StartCommand judge the arguments against VER_SHAPE, then
 * turns the flags into one of three amounts of output. The shell's numbers come from the shell
 * protocol and the firmware's from the system table, both read at the time of the call.
 * VER_COMMAND at the end ties the function to its help page and strings.
 */
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"
#include "shell/lib/library_state.h"

namespace {

constexpr ARG_SPEC VER_OPTIONS[] = {
    {u"-s", ARG_FLAG}, {u"-terse", ARG_FLAG}, {u"-t", ARG_FLAG}, {u"-_pa", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE VER_SHAPE = {.Name = u"ver", .Options = VER_OPTIONS, .MaxArguments = 0};

constexpr HII_STRING STR_VERSION_LONG = {17, "UEFI %s Shell v%d.%d\r\n"};
constexpr HII_STRING STR_VERSION_SHORT = {18, "%d.%d\r\n"};
// The minor part is padded to two digits, so revision 2.0 shows as v2.00.
constexpr HII_STRING STR_FIRMWARE_VERSION = {19, "UEFI v%d.%02d (%s, 0x%08x)\r\n"};
constexpr HII_STRING VER_STRINGS[] = {STR_VERSION_LONG, STR_VERSION_SHORT, STR_FIRMWARE_VERSION};

constexpr const CHAR16* SUPPLIER_NAME = u"Tessel";
// The shell is built for 64-bit processors only.
constexpr UINTN PROCESSOR_ADDRESS_WIDTH = 64;

SHELL_STATUS CommandVer(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, VER_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const BOOLEAN Terse = Args.Flag(u"-terse") || Args.Flag(u"-t");
  // The conflict is refused before the first version line goes out, so a rejected call prints only
  // the error message.
  if (Args.Flag(u"-s") && Terse) {
    PrintLevel3(STR_L3_FLAGS_CONFLICT, u"ver", u"-t or -terse", u"-s");
    return SHELL_INVALID_PARAMETER;
  }
  // The version line starts at column 0 of the row the cursor is on.
  const INTN Row = gST->ConOut->Mode->CursorRow;
  const UINTN Major = gEfiShellProtocol->MajorVersion;
  const UINTN Minor = gEfiShellProtocol->MinorVersion;
  if (Args.Flag(u"-s")) {
    PrintLevel3At(0, Row, STR_VERSION_SHORT, Major, Minor);
  } else {
    PrintLevel3At(0, Row, STR_VERSION_LONG, u"Interactive", Major, Minor);
    if (!Terse) {
      PrintLevel3(STR_L3_TEXT_LINE, SUPPLIER_NAME);
      // The table header packs the major revision in the upper 16 bits and the minor in the lower
      // 16: 0x00020046 splits into 2 and 70, which prints as v2.70.
      const UINTN Revision = gST->Hdr.Revision;
      PrintLevel3(STR_FIRMWARE_VERSION, Revision >> 16, Revision & 0xFFFF, gST->FirmwareVendor,
                  static_cast<UINTN>(gST->FirmwareRevision));
    }
  }
  // Independent of the other flags: with -s the width follows the short version line, and without
  // it the width comes after the longer output.
  if (Args.Flag(u"-_pa")) (void)PrintAt(-1, -1, u"%d\r\n", PROCESSOR_ADDRESS_WIDTH);
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE VER_HELP = {40,
                                 ".TH ver 0 \"prints out version info\"\r\n"
                                 ".SH NAME\r\n"
                                 "Prints the versions of the shell and of the firmware.\r\n"
                                 ".SH SYNOPSIS\r\n"
                                 "ver [-s|-terse]\r\n"
                                 ".SH OPTIONS\r\n"
                                 "  -s      - Prints only the shell's version number.\r\n"
                                 "  -terse  - Prints only the shell's version line; -t does the same.\r\n"
                                 ".SH DESCRIPTION\r\n"
                                 "ver prints the shell's support level and version, its supplier and the\r\n"
                                 "UEFI revision, vendor and revision of the firmware.\r\n"
                                 ".SH EXAMPLES\r\n"
                                 "  Shell> ver\r\n"
                                 "  Shell> ver -s\r\n"
                                 ".SH RETURNVALUES\r\n"
                                 "  SHELL_SUCCESS            The versions were printed.\r\n"
                                 "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION VER_COMMAND = {u"ver", CommandVer, 3, TRUE, VER_HELP, VER_STRINGS};
