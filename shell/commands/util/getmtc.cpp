#include "platform/runtime/firmware.h"
#include "shell/commands/util/level3_arguments.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/lib/print.h"

SHELL_STATUS CommandGetMtc(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel3Command(u"getmtc", NO_OPTIONS, &Package, &Result)) return Result;
  const UINTN Count = GetPositionalCount(Package);
  FreeArgumentPackage(Package);
  if (Count > 1) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_MANY, u"getmtc");
    return SHELL_INVALID_PARAMETER;
  }
  UINT64 MonotonicCount = 0;
  const EFI_STATUS Status = gBS->GetNextMonotonicCount(&MonotonicCount);
  if (Status == EFI_SECURITY_VIOLATION) return SHELL_SECURITY_VIOLATION;
  if (EFI_ERROR(Status)) return SHELL_DEVICE_ERROR;
  (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_MONOTONIC_COUNT, MonotonicCount);
  return SHELL_SUCCESS;
}
