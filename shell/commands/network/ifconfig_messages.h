// The messages of ifconfig: its command line, its set commands and its
// listing.
#pragma once

#include "platform/hii/string_package.h"

// The numbers used here are 6 and 22 to 50, and the help page in ifconfig.cpp has 52; a new
// message needs one that is still free.
inline constexpr HII_STRING STR_IFC_CONFLICT = {6, "%H%s%N: Parameters conflict.\r\n"};
// Serves both the option -c and the set command "permanent".
inline constexpr HII_STRING STR_IFC_UNSUPPORTED = {22, "The option '%H%s%N' is unsupported now.\r\n"};
inline constexpr HII_STRING STR_IFC_NO_FLAG = {23, "Flags lack. Please type 'ifConfig -?' for help info.\r\n"};
inline constexpr HII_STRING STR_IFC_NO_NAME = {24, "Lack interface name.\r\n"};
inline constexpr HII_STRING STR_IFC_NO_OPTION = {25, "Lack interface config option.\r\n"};
inline constexpr HII_STRING STR_IFC_BAD_NAME = {26, "Invalid interface name.\r\n"};
inline constexpr HII_STRING STR_IFC_BAD_ADDRESS = {27, "Invalid ipv4 address: '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_IFC_BAD_GATEWAY = {28, "Invalid gateway address: '%H%s%N'\r\n"};
// After this message and the next two the walk over the set commands goes on. In "dhcp dhcp" the
// second word is a duplicate; in "dhcp static ..." static conflicts.
inline constexpr HII_STRING STR_IFC_DUPLICATE = {29, "Duplicate commands. Bad command %H%s%N is skipped.\r\n"};
inline constexpr HII_STRING STR_IFC_CONFLICTING = {30, "Conflict commands. Bad command %H%s%N is skipped.\r\n"};
inline constexpr HII_STRING STR_IFC_UNKNOWN = {31, "Unknown commands. Bad command %H%s%N is skipped.\r\n"};
// Comes after the policy has already been switched to static, when the address or the gateway is
// refused or the wait runs out.
inline constexpr HII_STRING STR_IFC_SET_FAILED = {32, "Failed to set address.\r\n"};
inline constexpr HII_STRING STR_IFC_ROUTES = {33, "\r\n%H  Routes (%d entries):\r\n"};
inline constexpr HII_STRING STR_IFC_ROUTE_ENTRY = {34, "%H    Entry[%d]\r\n"};
// The label is right-aligned in 12 columns. The callers pass labels of 7 characters, "Subnet "
// with a trailing blank, so the colons line up.
inline constexpr HII_STRING STR_IFC_ROUTE_FIELD = {35, "%12s: %N%d.%d.%d.%d\r\n"};
inline constexpr HII_STRING STR_IFC_LINE_END = {36, "\r\n"};
// The width applies to the first byte only: 192 gets five blanks before it and 10 gets six, which
// aligns the first dots.
inline constexpr HII_STRING STR_IFC_DNS_ADDRESS = {37, "%8d.%d.%d.%d\r\n"};
inline constexpr HII_STRING STR_IFC_RULE = {38,
                                           "\r\n-----------------------------------------------------------------\r\n"};
inline constexpr HII_STRING STR_IFC_MAC_SEPARATOR = {39, ":"};
inline constexpr HII_STRING STR_IFC_NAME = {40, "\r\n%Hname         : %s%N\r\n"};
inline constexpr HII_STRING STR_IFC_MEDIA = {41, "%HMedia State  : %s%N\r\n"};
inline constexpr HII_STRING STR_IFC_POLICY_DHCP = {42, "%Hpolicy       : dhcp%N\r\n"};
inline constexpr HII_STRING STR_IFC_POLICY_STATIC = {43, "%Hpolicy       : static%N\r\n"};
inline constexpr HII_STRING STR_IFC_MAC = {44, "%Hmac addr     : %N"};
// Two digits with a leading zero, so the byte 10 prints as 0a.
inline constexpr HII_STRING STR_IFC_MAC_BYTE = {45, "%02x"};
inline constexpr HII_STRING STR_IFC_ADDRESS = {46, "\r\n%Hipv4 address : %N"};
inline constexpr HII_STRING STR_IFC_MASK = {47, "\r\n%Hsubnet mask  : %N"};
inline constexpr HII_STRING STR_IFC_GATEWAY = {48, "\r\n%Hdefault gateway: %N"};
inline constexpr HII_STRING STR_IFC_DNS = {49, "\r\n%HDNS server   : %N\r\n"};
// Ends its own line, so the line break that opens the mask and gateway headings leaves a blank
// line between the fields.
inline constexpr HII_STRING STR_IFC_IPV4 = {50, "%d.%d.%d.%d\r\n"};

// The command definition in ifconfig.cpp takes its messages from this array, so a message added
// above has to be entered here too.
inline constexpr HII_STRING IFCONFIG_STRINGS[] = {
    STR_IFC_CONFLICT,      STR_IFC_UNSUPPORTED, STR_IFC_NO_FLAG,         STR_IFC_NO_NAME,       STR_IFC_NO_OPTION,
    STR_IFC_BAD_NAME,      STR_IFC_BAD_ADDRESS, STR_IFC_BAD_GATEWAY,     STR_IFC_DUPLICATE,     STR_IFC_CONFLICTING,
    STR_IFC_UNKNOWN,       STR_IFC_SET_FAILED,  STR_IFC_ROUTES,          STR_IFC_ROUTE_ENTRY,   STR_IFC_ROUTE_FIELD,
    STR_IFC_LINE_END,      STR_IFC_DNS_ADDRESS, STR_IFC_RULE,            STR_IFC_MAC_SEPARATOR, STR_IFC_NAME,
    STR_IFC_MEDIA,         STR_IFC_POLICY_DHCP, STR_IFC_POLICY_STATIC,   STR_IFC_MAC,           STR_IFC_MAC_BYTE,
    STR_IFC_ADDRESS,       STR_IFC_MASK,        STR_IFC_GATEWAY,         STR_IFC_DNS,           STR_IFC_IPV4,
};
