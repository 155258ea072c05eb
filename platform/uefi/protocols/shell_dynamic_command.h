// The Shell Dynamic Command protocol of the UEFI Shell Specification 2.2: a
// command that a driver adds to every running shell.
#pragma once

#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/shell_status.h"
#include "platform/uefi/system_table.h"

struct EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x3c7200e9, 0x005f, 0x4ea4, {0x87, 0xde, 0xa3, 0xdf, 0xac, 0x8a, 0x27, 0xc3}};
  const CHAR16* CommandName;
  SHELL_STATUS(EFIAPI* Handler)(EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* This, EFI_SYSTEM_TABLE* SystemTable,
                                EFI_SHELL_PARAMETERS_PROTOCOL* ShellParameters, EFI_SHELL_PROTOCOL* Shell);
  // The help text in man-page form, in a new pool buffer the caller frees.
  CHAR16*(EFIAPI* GetHelp)(EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* This, const CHAR8* Language);
};
static_assert(sizeof(EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL) == 24);
static_assert(__builtin_offsetof(EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL, Handler) == 8);
static_assert(__builtin_offsetof(EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL, GetHelp) == 16);
