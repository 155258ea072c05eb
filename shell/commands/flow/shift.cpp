/*
 * Moves a script's arguments down by one through ShiftScriptArguments, after checking that a
 * script runs. CommandShift does not go through StartCommand, so it does not look at words typed
 * after `shift`.
 */
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/commands/flow/running_script.h"
#include "shell/lib/script_control.h"

namespace {

SHELL_STATUS CommandShift(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  if (!InRunningScript(u"shift")) return SHELL_UNSUPPORTED;
  // What shift counts are the script's arguments, not its own.
  if (EFI_ERROR(ShiftScriptArguments())) {
    // An error of the shift is reported as too few arguments. The status equals the one for use
    // outside a script, so only the message tells the two apart.
    PrintLevel1(STR_L1_TOO_FEW, u"shift");
    return SHELL_UNSUPPORTED;
  }
  return SHELL_SUCCESS;
}

// Note 2 includes %0: after one shift, `list.nsh a b c` has a in %0, b in %1 and c in %2, and the
// script's name is gone.
constexpr HELP_PAGE SHIFT_HELP = {22,
                                   ".TH shift 0 \"move parameters 1 down\"\n"
                                   ".SH NAME\n"
                                   "Moves the positional parameters of a script down by one.\n"
                                   ".SH SYNOPSIS\n"
                                   "SHIFT\n"
                                   ".SH OPTIONS\n"
                                   "None.\n"
                                   ".SH DESCRIPTION\n"
                                   "NOTES:\n"
                                   "  1. SHIFT is only valid inside a script.\n"
                                   "  2. %0 takes the value of %1, %1 that of %2, and so on; arguments beyond\n"
                                   "     the ninth move into %9 one by one.\n"
                                   ".SH EXAMPLES\n"
                                   "  * A script started as 'list.nsh a b c' that runs SHIFT sees %1 as b.\n"
                                   ".SH RETURNVALUES\n"
                                   "  SHELL_SUCCESS             The parameters moved.\n"
                                   "  SHELL_UNSUPPORTED         No script runs, or it has no parameter left.\n"};

}  // namespace

// The string list is empty because both messages of `shift` are shared ones from level1_group.h.
constinit const SHELL_COMMAND_DEFINITION SHIFT_COMMAND = {u"shift", CommandShift, 1, FALSE, SHIFT_HELP, {}};
