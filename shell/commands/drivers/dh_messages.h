// The messages of dh and of the driver-model block it prints with -d.
#pragma once

#include "platform/hii/string_package.h"

inline constexpr HII_STRING STR_DH_DECODE = {56, u"%s: %g\r\n"};
inline constexpr HII_STRING STR_DH_NAME_UNKNOWN = {57, u"Protocol Name '%s' could not be identified.\r\n"};
inline constexpr HII_STRING STR_DH_GUID_UNKNOWN = {58, u"Protocol GUID '%g' could not be identified.\r\n"};
inline constexpr HII_STRING STR_DH_LIST_LINE = {59, u"%H%02x%N: %s\r\n"};
inline constexpr HII_STRING STR_DH_HEADER = {60, u"Handle dump\r\n"};
inline constexpr HII_STRING STR_DH_HEADER_GUID = {61, u"Handle dump by protocol '%g'\r\n"};
inline constexpr HII_STRING STR_DH_HEADER_NAME = {62, u"Handle dump by protocol '%s'\r\n"};
inline constexpr HII_STRING STR_DH_ONE_LINE = {63, u"%H%02x%N: %s\r\n"};
inline constexpr HII_STRING STR_DH_ONE_VERBOSE = {64, u"%H%02x%N: %p\r\n%s"};
inline constexpr HII_STRING STR_DH_SFO_LINE = {65, u"%s, %s, %s, %H%02x%N, %s, %s\r\n"};
inline constexpr HII_STRING STR_DH_CONTROLLER_NAME = {66, u"   Controller Name    : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_CONTROLLER = {67,
                                                u"   Device Path        : %H%s%N\r\n"
                                                u"   Controller Type    : %H%s%N\r\n"
                                                u"   Configuration      : %H%s%N\r\n"
                                                u"   Diagnostics        : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_MANAGED_BY = {68, u"   Managed by         : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_MANAGED_BY_DRIVER = {70, u"     Drv[%H%02x%N]          : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_PARENTS = {71, u"   Parent Controllers : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_PARENT = {72, u"     Parent[%H%02x%N]       : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_CHILDREN = {73, u"   Child Controllers  : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_CHILD = {74, u"     Child[%H%02x%N]        : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_MANAGED_CHILD = {75, u"       Child[%H%02x%N]      : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_DRIVER_NAME = {76, u"   Driver Name [%H%02x%N]   : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_DRIVER_IMAGE = {77, u"   Driver Image Name  : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_DRIVER = {78,
                                            u"   Driver Version     : %H%08x%N\r\n"
                                            u"   Driver Type        : %H%s%N\r\n"
                                            u"   Configuration      : %H%s%N\r\n"
                                            u"   Diagnostics        : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_MANAGING = {79, u"   Managing           : %H%s%N\r\n"};
inline constexpr HII_STRING STR_DH_MANAGED_CONTROLLER = {80, u"     Ctrl[%H%02x%N]         : %H%s%N\r\n"};
