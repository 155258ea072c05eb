// The messages of dh and of the driver-model block it prints with -d.
#pragma once

#include "platform/hii/string_package.h"

// Each entry pairs a string number with its text. The number must stay unique within the package,
// and the callers must pass arguments in the order and kind of the format codes: here a text, then
// a GUID.
inline constexpr HII_STRING STR_DH_DECODE = {56, "%s: %g\r\n"};
inline constexpr HII_STRING STR_DH_NAME_UNKNOWN = {57, "Protocol Name '%s' could not be identified.\r\n"};
inline constexpr HII_STRING STR_DH_GUID_UNKNOWN = {58, "Protocol GUID '%g' could not be identified.\r\n"};
inline constexpr HII_STRING STR_DH_LIST_LINE = {59, "%H%02x%N: %s\r\n"};
inline constexpr HII_STRING STR_DH_HEADER = {60, "Handle dump\r\n"};
inline constexpr HII_STRING STR_DH_HEADER_GUID = {61, "Handle dump by protocol '%g'\r\n"};
inline constexpr HII_STRING STR_DH_HEADER_NAME = {62, "Handle dump by protocol '%s'\r\n"};
inline constexpr HII_STRING STR_DH_ONE_LINE = {63, "%H%02x%N: %s\r\n"};
// The closing %s has no line ending after it, so the text passed there must bring its own.
inline constexpr HII_STRING STR_DH_ONE_VERBOSE = {64, "%H%02x%N: %p\r\n%s"};
inline constexpr HII_STRING STR_DH_SFO_LINE = {65, "%s, %s, %s, %H%02x%N, %s, %s\r\n"};
inline constexpr HII_STRING STR_DH_CONTROLLER_NAME = {66, "   Controller Name    : %H%s%N\r\n"};
// One message prints four rows and takes four texts in this order: path, type, configuration,
// diagnostics. The last two are YES or NO.
inline constexpr HII_STRING STR_DH_CONTROLLER = {67,
                                                "   Device Path        : %H%s%N\r\n"
                                                "   Controller Type    : %H%s%N\r\n"
                                                "   Configuration      : %H%s%N\r\n"
                                                "   Diagnostics        : %H%s%N\r\n"};
// A heading row: its value is <None> for an empty list, or an empty text when numbered rows
// follow.
inline constexpr HII_STRING STR_DH_MANAGED_BY = {68, "   Managed by         : %H%s%N\r\n"};
// The spaces put the colon after 22 characters, as in the headings: 5 for the indent, 7 for
// "Drv[1F]", 10 for the gap. A three-digit handle number moves it one place right.
inline constexpr HII_STRING STR_DH_MANAGED_BY_DRIVER = {70, "     Drv[%H%02x%N]          : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_PARENTS = {71, "   Parent Controllers : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_PARENT = {72, "     Parent[%H%02x%N]       : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_CHILDREN = {73, "   Child Controllers  : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_CHILD = {74, "     Child[%H%02x%N]        : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_MANAGED_CHILD = {75, "       Child[%H%02x%N]      : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_DRIVER_NAME = {76, "   Driver Name [%H%02x%N]   : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_DRIVER_IMAGE = {77, "   Driver Image Name  : %H%s%N\r\n"};
// The version comes first as a number padded to eight hexadecimal digits; the other three
// arguments are texts.
inline constexpr HII_STRING STR_DH_DRIVER = {78,
                                            "   Driver Version     : %H%08x%N\r\n"
                                            "   Driver Type        : %H%s%N\r\n"
                                            "   Configuration      : %H%s%N\r\n"
                                            "   Diagnostics        : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_MANAGING = {79, "   Managing           : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_MANAGED_CONTROLLER = {80, "     Ctrl[%H%02x%N]         : %H%s%N\r\n"};
