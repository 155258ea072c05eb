// The level-2 package's texts: its messages and its commands' help pages.
#pragma once

#include "platform/hii/string_package.h"

extern const HII_STRING_TABLE LEVEL2_STRING_TABLES[];
inline constexpr UINTN LEVEL2_STRING_TABLE_COUNT = 1;
