#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/util/level3_arguments.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/lib/echo_state.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC ECHO_OPTIONS[] = {{u"-on", ARG_FLAG}, {u"-off", ARG_FLAG}, {nullptr, ARG_FLAG}};

}  // namespace

SHELL_STATUS CommandEcho(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  // Negative numbers are text to print, not options.
  if (!StartLevel3Command(u"echo", ECHO_OPTIONS, &Package, &Result, TRUE)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  if (GetFlag(Package, u"-on")) {
    SetEchoState(TRUE);
    return SHELL_SUCCESS;
  }
  if (GetFlag(Package, u"-off")) {
    SetEchoState(FALSE);
    return SHELL_SUCCESS;
  }
  const UINTN Count = GetPositionalCount(Package);
  if (Count <= 1) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, GetEchoState() ? STR_L3_ECHO_ON : STR_L3_ECHO_OFF);
    return SHELL_SUCCESS;
  }
  STRING_BUILDER Line;
  for (UINTN Position = 1; Position < Count; ++Position) {
    if ((Position > 1 && !Line.TryAppendChar(u' ')) || !Line.TryAppend(GetPositional(Package, Position))) {
      return SHELL_OUT_OF_RESOURCES;
    }
  }
  (void)PrintAt(-1, -1, u"%s\r\n", Line.Text());
  return SHELL_SUCCESS;
}
