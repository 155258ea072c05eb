/*
 * Implements the bcfg command as a funnel: options and words from the command line fill one
 * BCFG_REQUEST, and its Kind then selects the operation that does the work. The order of the steps
 * matters, because -opt sets the Kind before the words are counted, and the target must be known
 * before its order list can be read. The order list travels inside the request, so the operations
 * work on that copy and not on a fresh read.
 */
#include "shell/commands/bcfg/bcfg_commands.h"
#include "shell/commands/bcfg/bcfg_group.h"
#include "shell/commands/bcfg/bcfg_operations.h"
#include "shell/lib/name_compare.h"

namespace {

// The entry with a null name ends the list.
constexpr ARG_SPEC BCFG_OPTIONS[] = {{u"-v", ARG_FLAG}, {u"-opt", ARG_ALL_VALUES}, {nullptr, ARG_FLAG}};
// The counts depend on -opt, so the handler checks them.
constexpr COMMAND_SHAPE BCFG_SHAPE = {.Name = u"bcfg", .Options = BCFG_OPTIONS};

// Request is not const because adding an option inserts into its order list.
SHELL_STATUS CarryOut(BCFG_REQUEST& Request) {
  switch (Request.Kind) {
    case BCFG_KIND::DUMP:
      return BcfgListOptions(Request);
    case BCFG_KIND::ADD:
    case BCFG_KIND::ADDP:
    // The three add forms share one function, which looks at Kind again to see whether the path
    // comes from a file or a handle.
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
    // The mod forms likewise share one function, which receives the whole request and so can tell
    // them apart by Kind.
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
  // The command may already be over at this point, and then the result recorded in Start is the
  // command's own.
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  BCFG_REQUEST Request;
  Request.Verbose = Args.Flag(u"-v");
  if (Args.Flag(u"-opt")) {
    Request.OptData = Args.Value(u"-opt");
    // The option can be present with no value after it, which must be caught here because
    // BcfgAttachData parses this text.
    if (Request.OptData == nullptr) {
      ReportBcfg(STR_BCFG_MISSING_VALUE, u"-opt");
      return SHELL_INVALID_PARAMETER;
    }
    // Set before the word count is checked, since that check allows fewer words for this kind.
    Request.Kind = BCFG_KIND::OPT;
  }
  const UINTN Count = Args.PositionalCount();
  // The target is word 1, so word 0 is counted too: "bcfg boot dump" has three words. With -opt
  // the rest of the line belongs to the option's value, and "bcfg boot -opt 0 file" has only two.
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
  // Read before the remaining words, so that ReadBcfgWords already has the order list in the
  // request when it interprets them.
  auto Order = ReadOrderList(Request.Target);
  if (Order.IsError()) return SHELL_OUT_OF_RESOURCES;
  Request.Order = Order.TakeValue();

  const SHELL_STATUS Read = ReadBcfgWords(Args, Request);
  // Nothing is carried out unless all the words were accepted.
  if (Read != SHELL_SUCCESS) return Read;
  return CarryOut(Request);
}

// In the -opt example the carets keep the shell from removing the quotes, which BcfgAttachData
// needs in order to tell a text from a file name.
constexpr HELP_PAGE BCFG_HELP = {
    27, ".TH bcfg 0 \"configure boot and driver\"\r\n"
        ".SH NAME\r\n"
        "Manages the boot and driver options.\r\n"
        ".SH SYNOPSIS\r\n"
        "bcfg driver|boot [dump [-v]] [add # file \"desc\"] [addp # file \"desc\"]\r\n"
        "  [addh # handle \"desc\"] [rm #] [mv # #] [mod # \"desc\"] [modf # file]\r\n"
        "  [modp # file] [modh # handle]\r\n"
        "  [-opt # [[filename]|[\"data\"]] | [KeyData <ScanCode UnicodeChar>]]\r\n"
        ".SH OPTIONS\r\n"
        "  dump      - Lists the options in order; -v adds their optional data.\r\n"
        "  add, addp - Adds an option for a file at #; addp from the partition on.\r\n"
        "  addh      - Adds one for a handle: a device, or a driver image.\r\n"
        "  rm, mv    - Removes the option at #; moves it from # to #.\r\n"
        "  mod       - Sets the description of the option at #.\r\n"
        "  modf/p/h  - Sets its first path to a file's or a handle's.\r\n"
        "  -opt      - Sets its optional data from a file or a quoted text, or\r\n"
        "              writes a Key#### hot key for it (boot only).\r\n"
        "  #, handle - Hexadecimal; # is a position in the order list.\r\n"
        ".SH DESCRIPTION\r\n"
        "A new option takes the lowest number no order entry or variable uses.\r\n"
        "An option that fails the load-option checks is reported as corrupt and\r\n"
        "never rewritten.\r\n"
        ".SH EXAMPLES\r\n"
        "  Shell> bcfg boot add 0 fs0:\\EFI\\Tessel\\Shell.efi \"Tessel Shell\"\r\n"
        "  Shell> bcfg boot -opt 0 ^\"-nostartup^\"\r\n"
        "  Shell> bcfg boot -opt 1 0x40000000 0 0x61\r\n"
        ".SH RETURNVALUES\r\n"
        "  SHELL_SUCCESS            The operation was done.\r\n"
        "  SHELL_INVALID_PARAMETER  A bad argument, or a variable not read or set.\r\n"
        "  SHELL_UNSUPPORTED        The file has no device path.\r\n"
        "  SHELL_NOT_FOUND          No such option, or an unsuitable handle.\r\n"
        "  SHELL_OUT_OF_RESOURCES   Out of memory or of option numbers.\r\n"};

}  // namespace

// Its result never becomes lasterror.
constinit const SHELL_COMMAND_DEFINITION BCFG_COMMAND = {u"bcfg", CommandBcfg, 0, FALSE, BCFG_HELP, {}};
