// Vendor GUIDs of the variables the images read and write: the UEFI global
// variables (UEFI 2.10, 3.3) and the shell's environment and alias stores.
#pragma once

#include "platform/uefi/base.h"

// Each is inline so that every image file sees the one object at one address.
inline constexpr EFI_GUID EFI_GLOBAL_VARIABLE = {0x8be4df61, 0x93ca, 0x11d2, {0xaa, 0x0d, 0x00, 0xe0, 0x98, 0x03, 0x2b, 0x8c}};

// Non-volatile shell environment variables are stored under this GUID.
inline constexpr EFI_GUID SHELL_VARIABLE_GUID = {0x158def5a, 0xf656, 0x419c, {0xb0, 0x27, 0x7a, 0x31, 0x92, 0xc0, 0x79, 0xd2}};

// Non-volatile shell aliases are stored under this GUID.
inline constexpr EFI_GUID SHELL_ALIAS_VARIABLE_GUID = {0x0053d9d6, 0x2659, 0x4599, {0xa2, 0x6b, 0xef, 0x45, 0x36, 0xe6, 0x31, 0xa9}};
