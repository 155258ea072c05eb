// The device manager's texts, English and French with the same numbers.
#pragma once

#include "platform/hii/string_package.h"

enum DEVICE_MANAGER_STRING : EFI_STRING_ID {
  DM_TITLE = 2,
  DM_HELP = 3,
  DM_DEVICES_LIST = 4,
  DM_MISSING_STRING = 5,
  DM_PRESS_ESC = 6,
  DM_BLANK = 7,
  DM_NETWORK_DEVICE_HEAD = 8,  // the head of the network device page's title
  DM_NETWORK_DEVICE_TITLE = 9,  // set when a device is chosen
  DM_NETWORK_DEVICE_SUBTITLE = 10,
  DM_NETWORK_LIST_HELP = 11,
  DM_NETWORK_LIST_TITLE = 12,
  DM_NETWORK_LIST_SUBTITLE = 13,
  DM_NETWORK_DEVICE_HELP = 14,
};

inline constexpr UINTN DEVICE_MANAGER_LANGUAGES = 2;
extern const HII_STRING_TABLE DEVICE_MANAGER_TABLES[DEVICE_MANAGER_LANGUAGES];
