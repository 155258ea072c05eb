// The firmware's variable-policy service: rules that lock a variable or limit
// its size and attributes. Only the registration of one rule is used here.
#pragma once

#include "platform/uefi/base.h"

// One rule, packed, followed by the variable's name (UCS-2, NUL) at OffsetToName.
struct [[gnu::packed]] VARIABLE_POLICY_ENTRY {
  UINT32 Version;
  UINT16 Size;  // the whole entry, name included
  UINT16 OffsetToName;
  EFI_GUID Namespace;
  UINT32 MinSize;
  UINT32 MaxSize;
  UINT32 AttributesMustHave;
  UINT32 AttributesCantHave;
  UINT8 LockPolicyType;
  UINT8 Reserved[3];
};
static_assert(sizeof(VARIABLE_POLICY_ENTRY) == 44);
static_assert(__builtin_offsetof(VARIABLE_POLICY_ENTRY, Namespace) == 8);
static_assert(__builtin_offsetof(VARIABLE_POLICY_ENTRY, MinSize) == 24);
static_assert(__builtin_offsetof(VARIABLE_POLICY_ENTRY, LockPolicyType) == 40);

constexpr UINT32 VARIABLE_POLICY_ENTRY_REVISION = 0x00010000;
constexpr UINT8 VARIABLE_POLICY_TYPE_LOCK_NOW = 1;

struct VARIABLE_POLICY_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x81d1675c, 0x86f6, 0x48df, {0xbd, 0x95, 0x9a, 0x6e, 0x4f, 0x09, 0x25, 0xc3}};
  UINT64 Revision;
  EFI_STATUS(EFIAPI* DisableVariablePolicy)();
  EFI_STATUS(EFIAPI* IsVariablePolicyEnabled)(BOOLEAN* State);
  EFI_STATUS(EFIAPI* RegisterVariablePolicy)(const VARIABLE_POLICY_ENTRY* PolicyEntry);
  EFI_STATUS(EFIAPI* DumpVariablePolicy)(UINT8* Policy, UINT32* Size);
  EFI_STATUS(EFIAPI* LockVariablePolicy)();
};
static_assert(__builtin_offsetof(VARIABLE_POLICY_PROTOCOL, RegisterVariablePolicy) == 24);
