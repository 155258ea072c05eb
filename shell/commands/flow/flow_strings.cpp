/*
 * Holds the message texts and help pages of the flow commands, each paired with its string number,
 * and the handle through which PrintFlowMessage finds them. The table at the end bundles the
 * strings with their language for the library record.
 */
#include "shell/commands/flow/flow_strings.h"

#include "shell/commands/flow/flow_help_pages.h"

// Initialised at compile time, so no start-up code of this file can reset a handle that was stored
// early.
constinit EFI_HII_HANDLE gFlowHiiHandle = nullptr;

namespace {

// The order of the %s and %d marks is the order in which callers pass arguments.
// STR_FLOW_NO_MATCHING takes the missing tag, the tag that needs it and the line number, as
// RunEndIf does with "If", "EndIf" and the current line.
constexpr HII_STRING FLOW_STRINGS[] = {
    {STR_FLOW_OUTSIDE_SCRIPT, u"The command '%H%s%N' is incorrect outside of a script\r\n"},
    {STR_FLOW_UNKNOWN_FLAG, u"%H%s%N: Unknown flag - '%H%s%N'\r\n"},
    {STR_FLOW_BAD_ARGUMENT_LINE, u"The argument '%B%s%N' is incorrect. Line: %d\r\n"},
    {STR_FLOW_BAD_INDEX_VARIABLE, u"The script's Indexvar '%B%s%N' is incorrect\r\n"},
    {STR_FLOW_TOO_FEW, u"%H%s%N: Too few arguments\r\n"},
    {STR_FLOW_TOO_MANY, u"%H%s%N: Too many arguments\r\n"},
    {STR_FLOW_INVALID_ARGUMENT, u"%H%s%N: Invalid argument - '%H%s%N'\r\n"},
    {STR_FLOW_THEN_FOLLOWED, u"%H%s%N: Then cannot be followed by anything\r\n"},
    {STR_FLOW_SYNTAX_AFTER_ARGUMENT, u"%H%s%N: Syntax after '%H%s%N' is incorrect\r\n"},
    {STR_FLOW_SYNTAX_ANALYZING, u"Syntax after analyzing %s\r\n"},
    {STR_FLOW_NO_MATCHING, u"No matching '%H%s%N' for '%H%s%N' statement found. Line: %d\r\n"},
    {STR_FLOW_NO_OPERATOR, u"Binary operator not found first in '%H%s%N'\r\n"},
    {STR_FLOW_SYNTAX_AFTER, u"Syntax after %s\r\n"},
    {STR_FLOW_STALL_FAILED, u"%H%s%N: BootService Stall() failed\r\n"},
    {STR_FLOW_HELP_EXIT, HELP_PAGE_EXIT},
    {STR_FLOW_HELP_FOR, HELP_PAGE_FOR},
    {STR_FLOW_HELP_ENDFOR, HELP_PAGE_ENDFOR},
    {STR_FLOW_HELP_GOTO, HELP_PAGE_GOTO},
    {STR_FLOW_HELP_ENDIF, HELP_PAGE_ENDIF},
    {STR_FLOW_HELP_IF, HELP_PAGE_IF},
    {STR_FLOW_HELP_SHIFT, HELP_PAGE_SHIFT},
    {STR_FLOW_HELP_ELSE, HELP_PAGE_ELSE},
    {STR_FLOW_HELP_STALL, HELP_PAGE_STALL},
};

}  // namespace

constinit const HII_STRING_TABLE FLOW_STRING_TABLE = {"en-US", u"English", FLOW_STRINGS,
                                                      sizeof(FLOW_STRINGS) / sizeof(FLOW_STRINGS[0])};
