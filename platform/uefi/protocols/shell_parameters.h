// The Shell Parameters protocol of the UEFI Shell Specification 2.2: the
// arguments and standard handles of a running command or application.
#pragma once

#include "platform/uefi/protocols/shell.h"

struct EFI_SHELL_PARAMETERS_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x752f3136, 0x4e16, 0x4fdc, {0xa2, 0x2a, 0xe5, 0xf4, 0x68, 0x12, 0xf4, 0xca}};
  CHAR16** Argv;  // Argv[0] is the command or image name
  UINTN Argc;
  SHELL_FILE_HANDLE StdIn;
  SHELL_FILE_HANDLE StdOut;
  SHELL_FILE_HANDLE StdErr;
};
static_assert(sizeof(EFI_SHELL_PARAMETERS_PROTOCOL) == 40);
static_assert(__builtin_offsetof(EFI_SHELL_PARAMETERS_PROTOCOL, Argc) == 8);
static_assert(__builtin_offsetof(EFI_SHELL_PARAMETERS_PROTOCOL, StdIn) == 16);
static_assert(__builtin_offsetof(EFI_SHELL_PARAMETERS_PROTOCOL, StdErr) == 32);
