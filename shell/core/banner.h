// The three banner lines: support level and version, supplier, firmware.
#pragma once

#include "platform/uefi/base.h"

constexpr UINT32 SHELL_MAJOR_VERSION = 2;
constexpr UINT32 SHELL_MINOR_VERSION = 2;
constexpr UINT32 SHELL_SUPPORT_LEVEL = 3;
constexpr const CHAR16* SHELL_SUPPORT_LEVEL_NAME = u"Interactive";
constexpr const CHAR16* SHELL_SUPPLIER = u"Tessel";

void PrintBanner();
