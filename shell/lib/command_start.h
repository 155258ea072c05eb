// The one start of a built-in command: parse its arguments with its option
// table, end it where its library's rules say a bad command line ends, and
// hand it the parsed arguments.
#pragma once

#include "shell/lib/arg_parser.h"
#include "shell/lib/command_group.h"

inline constexpr UINTN ANY_ARGUMENT_COUNT = ~static_cast<UINTN>(0);

// How one command's line is read.
struct COMMAND_SHAPE {
  // The name its messages give.
  const CHAR16* Name;
  // nullptr: the line is not parsed, and the counts apply to the arguments as
  // typed, which the command reads from its Argv (if, for: "/i" is a word of
  // the condition, not an option).
  const ARG_SPEC* Options;
  // Bounds on the arguments after the command name; outside them the
  // library's too-few or too-many message ends it with SHELL_INVALID_PARAMETER.
  UINTN MinArguments = 0;
  UINTN MaxArguments = ANY_ARGUMENT_COUNT;
  // "-5" and "+5" are arguments, not options (echo's text, time zones).
  BOOLEAN NumbersAreArguments = FALSE;
  // "-?" goes on to the command instead of ending it (help).
  BOOLEAN KeepsHelpFlag = FALSE;
  // Checks that come before the counts (conflicting flags, a command that
  // needs a script); SHELL_SUCCESS goes on, anything else ends the command.
  SHELL_STATUS (*CheckFirst)(const ARG_PACKAGE_PTR& Arguments) = nullptr;
};

// Either the arguments the command goes on with, or the result it ends with.
class [[nodiscard]] COMMAND_START {
 public:
  explicit COMMAND_START(ARG_PACKAGE_PTR Arguments) : Arguments_(static_cast<ARG_PACKAGE_PTR&&>(Arguments)) {}
  static COMMAND_START End(SHELL_STATUS Result) {
    COMMAND_START Start{ARG_PACKAGE_PTR()};
    Start.Ended_ = TRUE;
    Start.Result_ = Result;
    return Start;
  }

  BOOLEAN Ended() const { return Ended_; }
  SHELL_STATUS Result() const { return Result_; }
  const ARG_PACKAGE_PTR& Arguments() const { return Arguments_; }
  ARG_PACKAGE_PTR& Arguments() { return Arguments_; }

 private:
  ARG_PACKAGE_PTR Arguments_;
  BOOLEAN Ended_ = FALSE;
  SHELL_STATUS Result_ = SHELL_SUCCESS;
};

// Parses the running command's arguments as Shape says. It ends the command:
// with Group's unknown-flag message and SHELL_INVALID_PARAMETER for an option
// the table lacks; with SHELL_OUT_OF_RESOURCES when memory runs out; with
// Group's OtherParseFailure for any other parse failure; quietly with
// SHELL_SUCCESS for "-?" when Group says so; with what CheckFirst answers;
// and with a count message outside the bounds.
COMMAND_START StartCommand(const COMMAND_GROUP& Group, const COMMAND_SHAPE& Shape);

// For counts that depend on the options: Group's message with the command
// name, and the result the command then ends with (SHELL_INVALID_PARAMETER).
SHELL_STATUS ReportTooManyArguments(const COMMAND_GROUP& Group, const CHAR16* Name);
SHELL_STATUS ReportTooFewArguments(const COMMAND_GROUP& Group, const CHAR16* Name);
