// Reading and writing load options, their order lists and key options as
// global variables.
#pragma once

#include "portico/bootlib/load_option.h"

// "Boot" + four upper-case hexadecimal digits, NUL: the longest option name is
// "PlatformRecovery" + 4 digits.
constexpr UINTN OPTION_NAME_LENGTH = 21;
using OPTION_NAME = CHAR16[OPTION_NAME_LENGTH];

const CHAR16* OptionTypePrefix(LOAD_OPTION_TYPE Type);
void FormatOptionName(LOAD_OPTION_TYPE Type, UINT16 Number, OPTION_NAME& Name);
// Prefix (at most "PlatformRecovery" long) and four upper-case digits, as
// every numbered variable of the boot manager is named ("Key0001" too).
void FormatNumberedName(const CHAR16* Prefix, UINT16 Number, OPTION_NAME& Name);

// A name is an option's only when it is a prefix, spelled exactly, followed by
// four digits 0-9 or upper-case A-F ("Boot000a" is not an option's name).
bool ParseOptionName(const CHAR16* Name, LOAD_OPTION_TYPE* Type, UINT16* Number);

// Variable attributes every option, order list and key option is written with.
constexpr UINT32 LOAD_OPTION_VARIABLE_ATTRIBUTES = 0x7;  // non-volatile, boot service, runtime

// The option the name's variable holds, with number and type from the name.
// EFI_INVALID_PARAMETER for a name that is not an option's or a variable that
// is not a valid load option; the variable services' status otherwise.
STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> LoadOptionFromVariable(const CHAR16* Name);

// Writes the record as its variable. Nothing is written for a record without
// a number or a file path. A platform-recovery option is written for boot
// services and runtime only and then locked through the variable-policy
// service, when the firmware has one, so later writers cannot change it.
EFI_STATUS WriteLoadOption(const LOAD_OPTION_RECORD& Record);

// Deletes the option's variable; one that is already gone counts as deleted.
EFI_STATUS DeleteLoadOption(LOAD_OPTION_TYPE Type, UINT16 Number);

// A whole variable's bytes.
struct VARIABLE_BYTES {
  POOL_PTR<UINT8> Data;
  UINTN Size = 0;
};
STATUS_OR<VARIABLE_BYTES> ReadGlobalVariable(const CHAR16* Name);
