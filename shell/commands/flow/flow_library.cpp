/*
 * Describes the level-1 commands as one library record: the command table gives each name its
 * handler and help string, and LEVEL1_COMMAND_LIBRARY joins that table with the message strings
 * and the package handle.
 */
#include "shell/commands/flow/flow_library.h"

#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"

namespace {

constexpr EFI_GUID LEVEL1_PACKAGE_LIST_GUID = {
    0x2a3b6f1e, 0x8c4d, 0x4b7a, {0x9e, 0x51, 0x3d, 0x0c, 0x6b, 0x72, 0xa4, 0x19}};

const CHAR16* ManFileName() { return u"ShellCommands"; }

// Registration order; the registry sorts by name.
constexpr SHELL_COMMAND_DEFINITION LEVEL1_COMMANDS[] = {
    {u"stall", RunStall, 1, FALSE, STR_FLOW_HELP_STALL},    {u"for", RunFor, 1, FALSE, STR_FLOW_HELP_FOR},
    {u"goto", RunGoto, 1, FALSE, STR_FLOW_HELP_GOTO},       {u"if", RunIf, 1, FALSE, STR_FLOW_HELP_IF},
    {u"shift", RunShift, 1, FALSE, STR_FLOW_HELP_SHIFT},    {u"exit", RunExit, 1, TRUE, STR_FLOW_HELP_EXIT},
    {u"else", RunElse, 1, FALSE, STR_FLOW_HELP_ELSE},       {u"endif", RunEndIf, 1, FALSE, STR_FLOW_HELP_ENDIF},
    {u"endfor", RunEndFor, 1, FALSE, STR_FLOW_HELP_ENDFOR},
};

}  // namespace

// The command count is computed from the array, so a new entry needs no other change here. The
// handle goes in by address because it is filled in later, and PrintFlowMessage reads the same
// variable.
constinit const SHELL_COMMAND_LIBRARY LEVEL1_COMMAND_LIBRARY = {
    &LEVEL1_PACKAGE_LIST_GUID,
    &FLOW_STRING_TABLE,
    1,
    ManFileName,
    u"",
    LEVEL1_COMMANDS,
    sizeof(LEVEL1_COMMANDS) / sizeof(LEVEL1_COMMANDS[0]),
    nullptr,
    0,
    &gFlowHiiHandle,
};
