// The front page's texts, English and French with the same numbers. The
// banner strings are empty in the package and filled at run time.
#pragma once

#include "platform/hii/string_package.h"

enum FRONT_PAGE_STRING : EFI_STRING_ID {
  FP_LANGUAGE_NAME = 1,
  FP_TITLE = 2,
  FP_BANNER_PRODUCT = 3,    // line 1 left
  FP_BANNER_PROCESSOR = 4,  // line 2 left
  FP_BANNER_SPEED = 5,      // line 2 right
  FP_BANNER_MEMORY = 6,     // line 3 right
  FP_BANNER_BIOS = 7,       // line 3 left
  FP_CONTINUE = 8,
  FP_SELECT_LANGUAGE = 9,
  FP_SELECT_LANGUAGE_HELP = 10,
  FP_MISSING_STRING = 11,
  FP_UNUSED = 12,
  FP_RESET = 13,
  FP_BANNER_LINE4_LEFT = 14,
  FP_BANNER_LINE4_RIGHT = 15,
  FP_BANNER_LINE5_LEFT = 16,
  FP_BANNER_LINE5_RIGHT = 17,
  FP_TEST_KEY = 18,
  FP_BLANK = 19,
  FP_RESET_NEEDED = 20,
  FP_PRESS_ENTER_TO_RESET = 21,
  FP_NO_BROWSER = 22,
};

inline constexpr UINTN FRONT_PAGE_LANGUAGES = 2;
extern const HII_STRING_TABLE FRONT_PAGE_TABLES[FRONT_PAGE_LANGUAGES];
