#include "shell/commands/bcfg/bcfg_commands.h"
#include "shell/commands/bcfg/bcfg_group.h"
#include "shell/commands/bcfg/bcfg_operations.h"
#include "shell/lib/name_compare.h"

namespace {

constexpr ARG_SPEC BCFG_OPTIONS[] = {{u"-v", ARG_FLAG}, {u"-opt", ARG_ALL_VALUES}, {nullptr, ARG_FLAG}};
// The counts depend on -opt, so the handler checks them.
constexpr COMMAND_SHAPE BCFG_SHAPE = {.Name = u"bcfg", .Options = BCFG_OPTIONS};

SHELL_STATUS CarryOut(BCFG_REQUEST& Request) {
  switch (Request.Kind) {
    case BCFG_KIND::DUMP:
      return BcfgListOptions(Request);
    case BCFG_KIND::ADD:
    case BCFG_KIND::ADDP:
    case BCFG_KIND::ADDH:
      return BcfgCreateOption(Request);
    case BCFG_KIND::RM:
      return BcfgDeleteOption(Request);
    case BCFG_KIND::MV:
      return BcfgReorderOption(Request);
    case BCFG_KIND::OPT:
      return BcfgAttachData(Request);
    case BCFG_KIND::MOD:
    case BCFG_KIND::MODF:
    case BCFG_KIND::MODP:
    case BCFG_KIND::MODH:
      return BcfgEditOption(Request);
    case BCFG_KIND::NONE:
      break;
  }
  // Three words always name a sub-command or fail, and two words need -opt.
  return SHELL_INVALID_PARAMETER;
}

SHELL_STATUS CommandBcfg(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(BCFG_GROUP, BCFG_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  BCFG_REQUEST Request;
  Request.Verbose = Args.Flag(u"-v");
  if (Args.Flag(u"-opt")) {
    Request.OptData = Args.Value(u"-opt");
    if (Request.OptData == nullptr) {
      ReportBcfg(STR_BCFG_MISSING_VALUE, u"-opt");
      return SHELL_INVALID_PARAMETER;
    }
    Request.Kind = BCFG_KIND::OPT;
  }
  const UINTN Count = Args.PositionalCount();
  if (Count < 3 && !(Request.Kind == BCFG_KIND::OPT && Count == 2)) {
    ReportBcfg(STR_BCFG_TOO_FEW);
    return SHELL_INVALID_PARAMETER;
  }
  if (NamesEqual(Args.Positional(1), u"driver")) {
    Request.Target = LOAD_OPTION_TYPE::DRIVER;
  } else if (NamesEqual(Args.Positional(1), u"boot")) {
    Request.Target = LOAD_OPTION_TYPE::BOOT;
  } else {
    ReportBcfg(STR_BCFG_NO_TARGET);
    return SHELL_INVALID_PARAMETER;
  }
  auto Order = ReadOrderList(Request.Target);
  if (Order.IsError()) return SHELL_OUT_OF_RESOURCES;
  Request.Order = Order.TakeValue();

  const SHELL_STATUS Read = ReadBcfgWords(Args, Request);
  if (Read != SHELL_SUCCESS) return Read;
  return CarryOut(Request);
}

constexpr HII_STRING BCFG_HELP = {
    27, u".TH bcfg 0 \"configure boot and driver\"\r\n"
        u".SH NAME\r\n"
        u"Manages the boot and driver options in NVRAM.\r\n"
        u".SH SYNOPSIS\r\n"
        u"bcfg driver|boot [dump [-v]] [add # file \"desc\"] [addp # file \"desc\"]\r\n"
        u"  [addh # handle \"desc\"] [rm #] [mv # #] [mod # \"desc\"] [modf # file]\r\n"
        u"  [modp # file] [modh # handle]\r\n"
        u"  [-opt # [[filename]|[\"data\"]] | [KeyData <ScanCode UnicodeChar>]]\r\n"
        u".SH OPTIONS\r\n"
        u"  driver|boot - Works on Driver####/DriverOrder or Boot####/BootOrder.\r\n"
        u"  dump [-v]   - Lists the options in their order; -v adds optional data.\r\n"
        u"  add         - Adds an option for a file at position #.\r\n"
        u"  addp        - As add, the path starting at the partition.\r\n"
        u"  addh        - Adds an option for a handle: a controller for boot,\r\n"
        u"                a driver image for driver.\r\n"
        u"  rm          - Removes the option at position #.\r\n"
        u"  mv          - Moves the option at the first # to the second.\r\n"
        u"  mod         - Replaces the description of the option at #.\r\n"
        u"  modf, modp  - Replace its first file path with a file's.\r\n"
        u"  modh        - Replaces its first file path with a handle's.\r\n"
        u"  -opt        - Sets its optional data: a file's content or a quoted\r\n"
        u"                text; or, for boot, writes a Key#### hot key of KeyData\r\n"
        u"                and scan code/character pairs.\r\n"
        u"  #, handle   - Hexadecimal; # is a position in the order, from 0.\r\n"
        u".SH DESCRIPTION\r\n"
        u"bcfg writes variables with the non-volatile, boot-service and runtime\r\n"
        u"attributes. A new option takes the lowest number no order entry and no\r\n"
        u"variable uses. An option that fails the load-option checks is reported\r\n"
        u"as corrupt and never rewritten.\r\n"
        u".SH EXAMPLES\r\n"
        u"  Shell> bcfg boot dump -v\r\n"
        u"  Shell> bcfg boot add 0 fs0:\\EFI\\Tessel\\Shell.efi \"Tessel Shell\"\r\n"
        u"  Shell> bcfg boot mv 3 0\r\n"
        u"  Shell> bcfg boot -opt 0 ^\"-nostartup^\"\r\n"
        u"  Shell> bcfg boot -opt 1 0x40000000 0 0x61\r\n"
        u".SH RETURNVALUES\r\n"
        u"  SHELL_SUCCESS            The operation was done.\r\n"
        u"  SHELL_INVALID_PARAMETER  A bad argument, or a variable not read or written.\r\n"
        u"  SHELL_UNSUPPORTED        The file has no device path.\r\n"
        u"  SHELL_NOT_FOUND          No such option, or the handle does not fit.\r\n"
        u"  SHELL_OUT_OF_RESOURCES   Memory or option numbers ran out.\r\n"};

}  // namespace

// Its result never becomes lasterror.
constinit const SHELL_COMMAND_DEFINITION BCFG_COMMAND = {u"bcfg", CommandBcfg, 0, FALSE, BCFG_HELP, {}};
