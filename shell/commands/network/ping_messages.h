// The messages of ping.
#pragma once

#include "platform/hii/string_package.h"

// These numbers share one package with those in network1_group.h, so a new message needs a number
// neither file uses. PrintNetwork1 passes on just the number and the arguments, which have to
// match the placeholders in count, type and order.
inline constexpr HII_STRING STR_PING_NEEDS_SOURCE = {8, "%Ping: Require source interface option\r\n"};
inline constexpr HII_STRING STR_PING_CONFIG = {9, "Config %r\r\n"};
// ReadInfo passes the status that reading the interface information ended with.
inline constexpr HII_STRING STR_PING_GETDATA = {10, "GetData %r\r\n"};
inline constexpr HII_STRING STR_PING_RECEIVE = {11, "Receive %r\r\n"};
inline constexpr HII_STRING STR_PING_SEND_FAILED = {12, "Echo request sequence %d did not complete successfully.\r\n"};
inline constexpr HII_STRING STR_PING_NO_SOURCES = {13, "There are no sources in %s's multicast domain.\r\n"};
inline constexpr HII_STRING STR_PING_NETWORK_FAILED = {14, "%H%s%N: Network function failed with %r\r\n"};
inline constexpr HII_STRING STR_PING_NO_INTERFACE = {15, "%H%s%N: No configured interfaces were found.\r\n"};
// The destination comes first, then the source.
inline constexpr HII_STRING STR_PING_NO_ROUTE = {
    16, "There is no route to the destination '%B%s%N' from the source '%B%s%N' was found.\r\n"};
inline constexpr HII_STRING STR_PING_START = {17, "Ping %s %d data bytes.\r\n"};
inline constexpr HII_STRING STR_PING_TIMEOUT = {18, "Echo request sequence %d timeout.\r\n"};
// Six arguments: the time alone takes two numbers.
inline constexpr HII_STRING STR_PING_REPLY = {19, "%d bytes from %s : icmp_seq=%d ttl=%d time=%d~%dms\r\n"};
// The doubled percent sign prints one and takes no argument, which leaves four numbers.
inline constexpr HII_STRING STR_PING_STATISTICS = {
    20, "\r\n%d packets transmitted, %d received, %d%% packet loss, time %dms\r\n"};
inline constexpr HII_STRING STR_PING_RTT = {21, "\r\nRtt(round trip time) min=%d~%dms max=%d~%dms avg=%d~%dms\r\n"};
// A firmware whose timer never ticks cannot time the replies.
inline constexpr HII_STRING STR_PING_NO_TIMER = {54, "%H%s%N: The firmware's timer does not tick: replies cannot be timed.\r\n"};

// PING_COMMAND carries this table, so a message added above has to be listed here as well.
inline constexpr HII_STRING PING_STRINGS[] = {
    STR_PING_NEEDS_SOURCE, STR_PING_CONFIG,     STR_PING_GETDATA, STR_PING_RECEIVE,    STR_PING_SEND_FAILED,
    STR_PING_NO_SOURCES,   STR_PING_NETWORK_FAILED, STR_PING_NO_INTERFACE, STR_PING_NO_ROUTE, STR_PING_START,
    STR_PING_TIMEOUT,      STR_PING_REPLY,      STR_PING_STATISTICS, STR_PING_RTT,     STR_PING_NO_TIMER,
};
