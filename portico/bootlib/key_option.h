// Key#### variables: a hot key that starts a boot option (UEFI 2.10, 3.1.6).
#pragma once

#include "platform/runtime/status_or.h"
#include "platform/uefi/base.h"
#include "platform/uefi/protocols/simple_text_input.h"

// The fixed head of EFI_KEY_OPTION; InputKeyCount EFI_INPUT_KEY entries
// (ScanCode, UnicodeChar) follow it with no padding.
struct [[gnu::packed]] EFI_KEY_OPTION_HEAD {
  UINT32 KeyData;        // EFI_BOOT_KEY_DATA: revision, shift-state bits, InputKeyCount in bits 30-31
  UINT32 BootOptionCrc;  // CRC-32 of the whole Boot#### variable it starts
  UINT16 BootOption;
};
static_assert(sizeof(EFI_KEY_OPTION_HEAD) == 10);
static_assert(__builtin_offsetof(EFI_KEY_OPTION_HEAD, BootOption) == 8);

constexpr UINT32 KeyOptionInputKeyCount(UINT32 KeyData) { return KeyData >> 30; }

constexpr UINTN KeyOptionSize(UINT32 KeyData) { return sizeof(EFI_KEY_OPTION_HEAD) + 4 * KeyOptionInputKeyCount(KeyData); }

// The lowest n whose "Key" + four digits variable the firmware answers
// EFI_NOT_FOUND for: a name that exists, or cannot be read, may hold another
// key and is passed over. EFI_OUT_OF_RESOURCES when all 0x10000 are taken.
STATUS_OR<UINT16> FindFreeKeyOptionNumber();
