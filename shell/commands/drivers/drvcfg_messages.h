// The messages of drvcfg, shared by its command file and its two halves:
// the HII export and import, and the driver-configuration protocols.
#pragma once

#include "platform/hii/string_package.h"

// In these formats %H switches to highlighted text and %N back to normal. Arguments are matched by
// position and not checked against the format by type, so a changed format needs its PrintDriver1
// calls changed too. The first %s of the error messages takes the command name.
inline constexpr HII_STRING STR_DRVCFG_FILE_NOT_FOUND = {13, "%H%s%N: File not found - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DRVCFG_FILE_EXISTS = {14, "%H%s%N: File already exists - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DRVCFG_CANNOT_OPEN = {15, "%H%s%N: Cannot open file - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DRVCFG_WRITE_ERROR = {16, "%H%s%N: Write file error - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DRVCFG_READ_ERROR = {17, "%H%s%N: Read file error - '%H%s%N'\r\n"};
// The offset is the one CheckPackageLists gives for the place where the file stopped making sense.
inline constexpr HII_STRING STR_DRVCFG_DAMAGED_FILE = {
    18, "%H%s%N: File '%H%s%N' holds no valid package list at offset 0x%x\r\n"};
// %r turns an EFI_STATUS into its text, so the raw status is passed and not a SHELL_STATUS.
inline constexpr HII_STRING STR_DRVCFG_FUNCTION_FAILED = {19, "%H%s%N: UEFI function '%H%s%N' returned: %r\r\n"};
inline constexpr HII_STRING STR_DRVCFG_NOTHING = {27, "%HDrvCfg%N No configurable devices were found.\r\n"};
inline constexpr HII_STRING STR_DRVCFG_DONE = {28, "%HDrvCfg%N - operation complete.\r\n"};
// The number is the handle's index from HandleToIndex, padded to two hex digits: index 10 shows as
// 0A.
inline constexpr HII_STRING STR_DRVCFG_UPDATED = {29, "Handle[%H%02x%N] successfully updated from file.\r\n"};
inline constexpr HII_STRING STR_DRVCFG_HII_HANDLE = {30,
                                                     "Handle[%H%02x%N]                        HII Config Access\r\n"};
// This and the two longer lines below have no line break: Operate or ConfigureDriver adds the
// outcome on the same line. The language is CHAR8 text and therefore needs %a.
inline constexpr HII_STRING STR_DRVCFG_DRIVER_LINE = {31,
                                                      "Driver[%H%02x%N]  Ctrl[--]  Lang[%H%a%N]    Driver Configuration"};
inline constexpr HII_STRING STR_DRVCFG_CONTROLLER_LINE = {
    32, "Driver[%H%02x%N]  Ctrl[%H%02x%N]  Lang[%H%a%N]    Driver Configuration"};
inline constexpr HII_STRING STR_DRVCFG_CHILD_LINE = {
    33, "Driver[%H%02x%N]  Ctrl[%H%02x%N]  Child[%H%02x%N]  Lang[%H%a%N]    Driver Configuration"};
inline constexpr HII_STRING STR_DRVCFG_RESTART = {34, "Restart %s\r\n"};
inline constexpr HII_STRING STR_DRVCFG_STOP = {35, "Stop Controller\r\n"};
// Begins with a line break and ends without one, so the cursor waits behind the text; WaitForEnter
// closes the line.
inline constexpr HII_STRING STR_DRVCFG_PRESS_ENTER = {36, "\r\nPress [ENTER] to %s"};
inline constexpr HII_STRING STR_DRVCFG_NONE = {37, "None\r\n"};
inline constexpr HII_STRING STR_DRVCFG_CONTROLLER_DONE = {38, "Controller %s\r\n"};
// The type is padded to eight hex digits, the width of its UINT32: type 3 shows as 00000003.
inline constexpr HII_STRING STR_DRVCFG_FORCE_TITLE = {39, "Force Default Configuration to DefaultType %08x\r\n"};
inline constexpr HII_STRING STR_DRVCFG_VALIDATE_TITLE = {40, "Validate Configuration Options\r\n"};
inline constexpr HII_STRING STR_DRVCFG_SET_TITLE = {41, "Set Configuration Options\r\n"};
inline constexpr HII_STRING STR_DRVCFG_NOT_CONFIGURABLE = {42, "Handle [%H%02x%N] does not support configuration.\r\n"};
// Left open on purpose, like the one for forced defaults: the action's own text, such as "None",
// completes the line.
inline constexpr HII_STRING STR_DRVCFG_SET = {43, " - Options set.  Action Required is "};
inline constexpr HII_STRING STR_DRVCFG_NOT_SET = {44, " - Options not set. Status = %r\r\n"};
inline constexpr HII_STRING STR_DRVCFG_FORCED = {45, " - Defaults forced.  Action Required is "};
inline constexpr HII_STRING STR_DRVCFG_NOT_FORCED = {46, " - Force of defaults failed.  Status = %r\r\n"};
inline constexpr HII_STRING STR_DRVCFG_VALID = {47, " - Options valid\r\n"};
inline constexpr HII_STRING STR_DRVCFG_NOT_VALID = {48, " - Options not valid. Status = %r\r\n"};
inline constexpr HII_STRING STR_DRVCFG_PATH_NOT_FOUND = {49,
                                                         "DevicePath '%B%s%N' from file not found in HII DB. Skipped.\r\n"};
