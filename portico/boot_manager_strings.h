// The boot manager's texts, English and French with the same numbers.
#pragma once

#include "platform/hii/string_package.h"

enum BOOT_MANAGER_STRING : EFI_STRING_ID {
  BM_TITLE = 2,
  BM_HELP = 3,
  BM_USAGE = 4,
  BM_MENU = 5,
  BM_PRESS_ANY_KEY = 6,
  BM_EMPTY = 7,
  BM_LEGACY_GROUP = 8,  // eight group names, by device type
  BM_DEVICE_PATH = 16,
};

constexpr UINTN BM_LEGACY_GROUPS = 8;

inline constexpr UINTN BOOT_MANAGER_LANGUAGES = 2;
extern const HII_STRING_TABLE BOOT_MANAGER_TABLES[BOOT_MANAGER_LANGUAGES];
