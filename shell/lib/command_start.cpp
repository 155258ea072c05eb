/*
 * Turns the running command's line into either parsed arguments to go on with or a finished
 * result. With an option table the order is fixed: parse errors, then the help flag, then the
 * command's own check, then the argument counts, and the first that applies ends the command.
 * Without a table only the counts are checked.
 */
#include "shell/lib/command_start.h"

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/lib/library_state.h"

namespace {

COMMAND_START CheckCounts(const COMMAND_GROUP& Group, const COMMAND_SHAPE& Shape, UINTN Count,
                          ARG_PACKAGE_PTR Arguments) {
  // Ownership of the arguments moves into the result only when the count fits; otherwise they are
  // released when this function's parameter goes away.
  if (Count > Shape.MaxArguments) return COMMAND_START::End(ReportTooManyArguments(Group, Shape.Name));
  if (Count < Shape.MinArguments) return COMMAND_START::End(ReportTooFewArguments(Group, Shape.Name));
  return COMMAND_START(static_cast<ARG_PACKAGE_PTR&&>(Arguments));
}

}  // namespace

COMMAND_START StartCommand(const COMMAND_GROUP& Group, const COMMAND_SHAPE& Shape) {
  if (Shape.Options == nullptr) {
    // Argc includes the command name, hence the subtraction: "if a b" has Argc 3 and counts as 2.
    // A missing protocol or an Argc of 0 counts as no arguments instead of wrapping round.
    const UINTN Argc = gEfiShellParametersProtocol != nullptr ? gEfiShellParametersProtocol->Argc : 0;
    return CheckCounts(Group, Shape, Argc == 0 ? 0 : Argc - 1, ARG_PACKAGE_PTR());
  }
  ARG_PACKAGE* Package = nullptr;
  CHAR16* Problem = nullptr;
  const EFI_STATUS Status = ParseArguments(Shape.Options, &Package, &Problem, Shape.NumbersAreArguments);
  POOL_PTR<CHAR16> ProblemOwner(Problem);
  // A failed parse leaves no package behind.
  if (Status == EFI_VOLUME_CORRUPTED && Problem != nullptr) {
    PrintGroupMessage(Group, Group.UnknownFlag, Shape.Name, Problem);
    return COMMAND_START::End(SHELL_INVALID_PARAMETER);
  }
  if (Status == EFI_OUT_OF_RESOURCES) return COMMAND_START::End(SHELL_OUT_OF_RESOURCES);
  if (EFI_ERROR(Status)) return COMMAND_START::End(Group.OtherParseFailure);

  ARG_PACKAGE_PTR Arguments(Package);
  if (Group.HelpFlagEnds && !Shape.KeepsHelpFlag && Arguments.Flag(u"-?")) {
    return COMMAND_START::End(SHELL_SUCCESS);
  }
  if (Shape.CheckFirst != nullptr) {
    const SHELL_STATUS Checked = Shape.CheckFirst(Arguments);
    if (Checked != SHELL_SUCCESS) return COMMAND_START::End(Checked);
  }
  // Read before the call, since moving Arguments in the same argument list could empty it before
  // it is counted.
  const UINTN Count = Arguments.ArgumentCount();
  return CheckCounts(Group, Shape, Count, static_cast<ARG_PACKAGE_PTR&&>(Arguments));
}

SHELL_STATUS ReportTooManyArguments(const COMMAND_GROUP& Group, const CHAR16* Name) {
  PrintGroupMessage(Group, Group.TooMany, Name);
  return SHELL_INVALID_PARAMETER;
}

SHELL_STATUS ReportTooFewArguments(const COMMAND_GROUP& Group, const CHAR16* Name) {
  PrintGroupMessage(Group, Group.TooFew, Name);
  return SHELL_INVALID_PARAMETER;
}
