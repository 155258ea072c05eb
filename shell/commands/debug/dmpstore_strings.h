// The messages of dmpstore, which its walk, its load and the command itself
// print (numbers of the debug1 package).
#pragma once

#include "platform/hii/string_package.h"

// The numbers 400 to 421 run without a gap. In these formats %H and %N switch highlighting on and
// back to normal, %g prints a GUID through its pointer and %r a status as text. Arguments are
// matched by position, so a change of order here must be made in the callers too.
inline constexpr HII_STRING STR_DMP_SAVE_TO = {400, "Save variable to file: %H%s%N.\r\n"};
inline constexpr HII_STRING STR_DMP_LOAD_FROM = {401, "Load and set variables from file: %H%s%N.\r\n"};
inline constexpr HII_STRING STR_DMP_IS_DIRECTORY = {402, "%H%s%N: The file '%H%s%N' is a directory.\r\n"};
inline constexpr HII_STRING STR_DMP_CANNOT_DELETE = {403, "%H%s%N: Cannot delete file - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DMP_CANNOT_OPEN = {404, "%H%s%N: Cannot open file - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DMP_BAD_FORMAT = {405, "%H%s%N: Incorrect file format.\r\n"};
// The GUID comes before the name, and ReportNothingFound passes them in that order.
inline constexpr HII_STRING STR_DMP_NONE_GUID_NAME = {406,
                                                      "%H%s%N: No matching variables found. Guid %g, Name %s\r\n"};
inline constexpr HII_STRING STR_DMP_NONE_NAME = {407, "%H%s%N: No matching variables found. Name %s\r\n"};
inline constexpr HII_STRING STR_DMP_NONE_GUID = {408, "%H%s%N: No matching variables found. Guid %g\r\n"};
inline constexpr HII_STRING STR_DMP_NONE = {409, "%H%s%N: No matching variables found.\r\n"};
// The standard-format rows keep five quoted fields whatever is known, so the columns stay put: a
// search for Foo prints VariableInfo,"Foo","","","","". They take no command name, unlike the
// plain messages above.
inline constexpr HII_STRING STR_DMP_NONE_NAME_SFO = {410, "VariableInfo,\"%s\",\"\",\"\",\"\",\"\"\r\n"};
inline constexpr HII_STRING STR_DMP_NONE_GUID_SFO = {411, "VariableInfo,\"\",\"%g\",\"\",\"\",\"\"\r\n"};
inline constexpr HII_STRING STR_DMP_NONE_SFO = {412, "VariableInfo,\"\",\"\",\"\",\"\",\"\"\r\n"};
// Takes the middle part as a string, where STR_DMP_VARIABLE takes a GUID pointer, so the two are
// not interchangeable. A size of 5 prints as 0x05.
inline constexpr HII_STRING STR_DMP_VARIABLE_NAMED = {413, "Variable %H%s%N '%H%s%N:%H%s%N' DataSize = 0x%02x\r\n"};
inline constexpr HII_STRING STR_DMP_VARIABLE = {414, "Variable %H%s%N '%H%g%N:%H%s%N' DataSize = 0x%02x\r\n"};
inline constexpr HII_STRING STR_DMP_VARIABLE_SFO = {415, "VariableInfo,\"%s\",\"%g\",\"0x%x\",\"0x%x\",\"%s\"\r\n"};
inline constexpr HII_STRING STR_DMP_DELETED = {416, "Delete variable '%H%g%N:%H%s%N': %r\r\n"};
inline constexpr HII_STRING STR_DMP_DELETED_SFO = {417, "VariableInfo,\"%s\",\"%g\",\"\",\"\",\"\"\r\n"};
inline constexpr HII_STRING STR_DMP_SET_FAILED = {418, "%H%s%N: Failed to set variable %H%s%N: %r.\r\n"};
inline constexpr HII_STRING STR_DMP_NAMES_FAILED = {419, "%H%s%N: Unable to get the names of the variables - %r\r\n"};
inline constexpr HII_STRING STR_DMP_READ_FAILED = {420, "%H%s%N: Unable to get - %H%g%N:%H%s%N - %r\r\n"};
inline constexpr HII_STRING STR_DMP_WRITE_FAILED = {421, "%H%s%N: Unable to write to the file - %r\r\n"};

// A message needs an entry here as well as its constant, since this list is what DMPSTORE_COMMAND
// hands on. The entries stand in the order of their numbers.
inline constexpr HII_STRING DMPSTORE_STRINGS[] = {
    STR_DMP_SAVE_TO,        STR_DMP_LOAD_FROM,     STR_DMP_IS_DIRECTORY,   STR_DMP_CANNOT_DELETE,
    STR_DMP_CANNOT_OPEN,    STR_DMP_BAD_FORMAT,    STR_DMP_NONE_GUID_NAME, STR_DMP_NONE_NAME,
    STR_DMP_NONE_GUID,      STR_DMP_NONE,          STR_DMP_NONE_NAME_SFO,  STR_DMP_NONE_GUID_SFO,
    STR_DMP_NONE_SFO,       STR_DMP_VARIABLE_NAMED, STR_DMP_VARIABLE,      STR_DMP_VARIABLE_SFO,
    STR_DMP_DELETED,        STR_DMP_DELETED_SFO,   STR_DMP_SET_FAILED,     STR_DMP_NAMES_FAILED,
    STR_DMP_READ_FAILED,    STR_DMP_WRITE_FAILED,
};
