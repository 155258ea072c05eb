// Rows in ascending id order (level2_messages.h). Every command of the
// library adds its messages and its help page here.
#include "shell/commands/files/level2_strings.h"

#include "shell/commands/files/level2_messages.h"

namespace {

// Callers must pass arguments in the order and type of a row's specifiers: STR_L2_BAD_VALUE takes
// three strings, STR_L2_TIME_UTC three numbers, a string and two numbers. Some rows are only part
// of a line. The time rows have no line end and the DST rows supply it, giving for example
// "17:30:00 (UTC-05:00) DST: Not Affected"; STR_L2_LS_LINE likewise leaves the line open for a
// name row. Zone rows use the bare ids 62 to 96, so ids named before them must stay below 62 and
// later ones above 96. Adjacent literals join into one string, so each help line needs its own
// \r\n.
constexpr HII_STRING LEVEL2_EN_US[] = {
    {STR_L2_NO_MEMORY, u"%H%s%N: Memory is not available.\r\n"},
    {STR_L2_TOO_MANY, u"%H%s%N: Too many arguments.\r\n"},
    {STR_L2_TOO_FEW, u"%H%s%N: Too few arguments.\r\n"},
    {STR_L2_INVALID_ARGUMENT, u"%H%s%N: Invalid argument - '%H%s%N'\r\n"},
    {STR_L2_UNKNOWN_FLAG, u"%H%s%N: Unknown flag - '%H%s%N'\r\n"},
    {STR_L2_BAD_VALUE, u"%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n"},
    {STR_L2_BAD_ATTRIBUTES, u"%H%s%N: Invalid argument - '%H-a%s%N'\r\n"},
    {STR_L2_MISSING_VALUE, u"%H%s%N: Missing argument for flag - '%H%s%N'\r\n"},
    {STR_L2_ACCESS_DENIED, u"%H%s%N: Access denied.\r\n"},
    {STR_L2_FILE_ERROR, u"%H%s%N: File '%H%s%N' error - %r\r\n"},
    {STR_L2_STATUS, u"%H%s%N: Status: %r\r\n"},
    {STR_L2_PARAMETERS_CONFLICT, u"%H%s%N: Parameters conflict.\r\n"},
    {STR_L2_FLAGS_CONFLICT, u"%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n"},
    {STR_L2_CANNOT_OPEN, u"%H%s%N: Cannot open file - '%H%s%N'\r\n"},
    {STR_L2_CANNOT_CLOSE, u"%H%s%N: Cannot close file - '%H%s%N'\r\n"},
    {STR_L2_FILE_ACCESS_ERROR, u"%H%s%N: File access error - '%H%s%N'\r\n"},
    {STR_L2_FILE_NOT_FOUND, u"%H%s%N: File not found - '%H%s%N'\r\n"},
    {STR_L2_LINE_END, u"\r\n"},
    {STR_L2_NO_CURRENT_DIRECTORY, u"%H%s%N: Current directory not specified.\r\n"},
    {STR_L2_DIRECTORY_NOT_FOUND, u"%H%s%N: Directory not found - '%H%s%N'\r\n"},
    {STR_L2_OK, u"- [ok]\r\n"},
    {STR_L2_NOT_A_DIRECTORY, u"%H%s%N: '%H%s%N' is not a directory.\r\n"},
    {STR_L2_NOT_A_FILE, u"%H%s%N: '%H%s%N' is not a file.\r\n"},
    {STR_L2_SFO_HEADER, u"ShellCommand,\"%s\"\r\n"},
    {STR_L2_AMBIGUOUS_DESTINATION, u"%H%s%N: The destination '%H%s%N' is ambiguous.\r\n"},
    {STR_L2_DESTINATION_IS_FILE, u"%H%s%N: The destination is an existing file '%H%s%N'.\r\n"},
    {STR_L2_UEFI_BAD_VALUE, u"%H%s%N: UEFI function '%H%s%N' returned an incorrect value for: %s (%x).\r\n"},
    {STR_L2_UEFI_FUNCTION_FAILED, u"%H%s%N: UEFI function '%H%s%N' returned: %r\r\n"},
    {STR_L2_OVERWRITE_PROMPT,
     u"Destination file already exists.  Overwrite? %BY%Nes, %BN%No, %BA%Nll, %BC%Nancel "},
    {STR_L2_NO_CAPACITY, u"%H%s%N: Copy failure: insufficient capacity on destination media.\r\n"},
    {STR_L2_READ_ERROR, u"%H%s%N: reading '%B%s%N': IO Error \r\n"},
    {STR_L2_WRITE_ERROR, u"%H%s%N: writing '%B%s%N': IO Error \r\n"},
    {STR_L2_ALLOCATION_FAILED, u"%H%s%N: Memory allocation was not successful.\r\n"},
    {STR_L2_SET_LINE, u"%V%8s %N= %H%s%N\r\n"},
    {STR_L2_SET_NOT_DEFINED, u"%H%s%N: Environment Variable '%H%s%N' not defined.\r\n"},
    {STR_L2_SET_CANNOT_DELETE, u"%H%s%N: Environment Variable '%H%s%N' could not be deleted.\r\n"},
    {STR_L2_SET_CANNOT_SET, u"%H%s%N: Unable to set %H%s%N\r\n"},
    {STR_L2_TEXT_LINE, u"%s\r\n"},
    {STR_L2_NO_MAPPING, u"%H%s%N: No mapping found.\r\n"},
    {STR_L2_MAP_NOT_FOUND, u"%H%s%N: Cannot find mapped device - '%H%s%N'\r\n"},
    {STR_L2_MAP_NO_TARGET, u"%H%s%N: No mappable target found - '%H%s%N'\r\n"},
    {STR_L2_MAP_SFO_LINE, u"Mappings,\"%s\",\"%s\",\"%s\"\r\n"},
    {STR_L2_MAP_HEADER, u"%EMapping table%N\r\n"},
    {STR_L2_MAP_LINE, u"%E%10s%N %HAlias(s):%N%s\r\n          %s\r\n"},
    {STR_L2_MAP_VERBOSE,
     u"         Handle:      [%H%02x%N]\r\n         Media Type:  %s\r\n         Removable:   %s\r\n"
     u"         Current Dir: %s\r\n"},
    {STR_L2_ATTRIB_LINE, u"Attrib: %1c%1c%1c%1c%1c %s\r\n"},
    {STR_L2_MEDIA_FLOPPY, u"Floppy"},
    {STR_L2_MEDIA_UNKNOWN, u"Unknown"},
    {STR_L2_MEDIA_HARD_DISK, u"HardDisk"},
    {STR_L2_MEDIA_CD_ROM, u"CD-Rom"},
    {STR_L2_DIRECTORY_EXISTS, u"Directory '%B%s%N' already exists.\r\n"},
    {STR_L2_DIRECTORY_NOT_CREATED, u"Directory '%B%s%N' unable to create.\r\n"},
    {STR_L2_DATE, u"%02d/%02d/%04d\r\n"},
    {STR_L2_DATE_SFO, u"Date,\"%02d\",\"%02d\",\"%04d\"\r\n"},
    {STR_L2_TIME_UTC, u"%02d:%02d:%02d (UTC%1s%02d:%02d)"},
    {STR_L2_TIME_LOCAL, u"%02d:%02d:%02d (LOCAL)"},
    {STR_L2_DST_NOT_AFFECTED, u" DST: Not Affected\r\n"},
    {STR_L2_DST_AFFECTED, u" DST: Affected\r\n"},
    {STR_L2_DST_ADJUSTED, u" DST: Adjusted\r\n"},
    {STR_L2_DST_AFFECTED_ADJUSTED, u" DST: Affected and Adjusted\r\n"},
    {62, u"UTC-12:00, International Date Line West\r\n"},
    {63, u"UTC-11:00, Midway Island, Samoa\r\n"},
    {64, u"UTC-10:00, Hawaii\r\n"},
    {65, u"UTC-09:00, Alaska\r\n"},
    {66, u"UTC-08:00, Pacific Time(US & Canada), Tijuana, Portland\r\n"},
    {67, u"UTC-07:00, Arizona, Chihuahua, La Paz, Mazatlan, Mountain Time (US & Canada)\r\n"},
    {68, u"UTC-06:00, Central America, Central Time(US & Canada)\r\n"},
    {69, u"UTC-05:00, Bogota, Lima, Quito, Eastern Time(US & Canada)\r\n"},
    {70, u"UTC-04:30, Caracas\r\n"},
    {71, u"UTC-04:00, Atlantic Time(Canada), Caracas, Santiago, Georgetown\r\n"},
    {72, u"UTC-03:30, Newfoundland\r\n"},
    {73, u"UTC-03:00, Brasilia, Buenos Aires, Greenland\r\n"},
    {74, u"UTC-02:00, Mid-Atlantic\r\n"},
    {75, u"UTC-01:00, Azores, Cape Verde Is.\r\n"},
    {76, u"UTC      , Greenwich Mean Time, Casablanca, Monrovia, Dublin, London\r\n"},
    {77, u"UTC+01:00, Amsterdam, Berlin, Bern, Rome, Paris, West Central Africa\r\n"},
    {78, u"UTC+02:00, Athens, Bucharest, Cairo, Jerusalem\r\n"},
    {79, u"UTC+03:00, Baghdad, Kuwait, Riyadh, Moscow, Nairobi, Istanbul\r\n"},
    {80, u"UTC+03:30, Tehran\r\n"},
    {81, u"UTC+04:00, Abu Dhabi, Muscat, Baku, Tbilisi, Yerevan\r\n"},
    {82, u"UTC+04:30, Kabul\r\n"},
    {83, u"UTC+05:00, Ekaterinburg, Islamabad, Karachi, Tashkent\r\n"},
    {84, u"UTC+05:30, Chennai, Kolkata, Mumbai, New Delhi\r\n"},
    {85, u"UTC+05:45, Kathmandu\r\n"},
    {86, u"UTC+06:00, Almaty, Astana, Dhaka, Sri Jayawardenepura\r\n"},
    {87, u"UTC+06:30, Rangoon\r\n"},
    {88, u"UTC+07:00, Bangkok, Hanio, Jakarta, Krasnoyarsk, Novosibirsk\r\n"},
    {89, u"UTC+08:00, Beijing, Chongqing, Hong Kong, Urumqi, Taipei, Perth\r\n"},
    {90, u"UTC+09:00, Osaka, Sapporo, Tokyo, Seoul, Yakutsk\r\n"},
    {91, u"UTC+09:30, Adelaide, Darwin\r\n"},
    {92, u"UTC+10:00, Canberra, Melbourne, Sydney, Guam, Hobart, Vladivostok\r\n"},
    {93, u"UTC+11:00, Magadan, Solomon Is., New Caledonia\r\n"},
    {94, u"UTC+12:00, Auckland, Wellington, Fiji, Kamchatka, Marshall Is.\r\n"},
    {95, u"UTC+13:00, Nuku'alofa\r\n"},
    {96, u"UTC+14:00, Line Islands\r\n"},
    {STR_L2_ZONE_LOCAL, u"LOCAL    , Local Time\r\n"},
    {STR_L2_ZONE_OFFSET, u"UTC%1s%02d:%02d\r\n"},
    {STR_L2_ZONE_LOCAL_SHORT, u"LOCAL\r\n"},
    {STR_L2_ZONE_NO_INFORMATION, u"No additional information known.\r\n"},
    {STR_L2_LOAD_NOT_IMAGE, u"Image '%s' is not an image.\r\n"},
    {STR_L2_LOAD_NOT_DRIVER, u"Image '%s' is not a driver.\r\n"},
    {STR_L2_LOAD_LOADED, u"Image '%s' loaded at %p - %r\r\n"},
    {STR_L2_LOAD_START_ERROR, u"Image '%s' error in StartImage: %r\r\n"},
    {STR_L2_LS_LINE, u"%t %5s %1c % ,L11d  "},
    {STR_L2_LS_FILE_NAME, u"%s\r\n"},
    {STR_L2_LS_RUNNABLE_NAME, u"%V%s%N\r\n"},
    {STR_L2_LS_DIRECTORY_NAME, u"%B%s%N\r\n"},
    {STR_L2_LS_SUMMARY, u"% ,L11d File(s) % ,L11d bytes\r\n% ,L11d Dir(s)\r\n"},
    {STR_L2_LS_HEADER, u"Directory of: %H%s%N\r\n"},
    {STR_L2_LS_NOT_FOUND, u"%H%s%N: File Not Found - '%H%s%N'\r\n"},
    {STR_L2_LS_VOLUME_RECORD, u"VolumeInfo,\"%s\",\"%Ld\",\"%5s\",\"%Ld\",\"%Ld\"\r\n"},
    {STR_L2_LS_FILE_RECORD,
     u"FileInfo,\"%s\",\"%Ld\",\"%Ld\",\"%s%s%s%s%s\",\"%02d:%02d:%02d\",\"%02d.%02d.%04d\","
     u"\"%02d:%02d:%02d\",\"%02d.%02d.%04d\",\"%02d:%02d:%02d\",\"%02d.%02d.%04d\"\r\n"},
    {STR_L2_VOLUME,
     u"Volume %s (%s)\r\n%Ld bytes total disk space\r\n%Ld bytes available on disk\r\n"
     u"%d bytes in each allocation unit\r\n"},
    {STR_L2_RM_SUBTREE_PROMPT, u"Remove Subtree '%B%s%N' [y/n]?"},
    {STR_L2_RM_DELETING, u"Deleting '%B%s%N'\r\n"},
    {STR_L2_RM_DELETE_ERROR, u"Delete error: %r\r\n"},
    {STR_L2_RM_OPEN_ERROR, u"Delete error.  Couldn't open file: %r\r\n"},
    {STR_L2_RM_INVALID_TARGET, u"Delete error.  Invalid target '%B%s%N'\r\n"},
    {STR_L2_RM_DELETED, u"Delete successful.\r\n"},
    {STR_L2_READ_ONLY, u"%H%s%N: '%H%s%N' is read-only\r\n"},
    {STR_L2_MV_MOVING, u"Moving %s -> %s\r\n"},
    {STR_L2_MV_INTO_ITSELF, u"Cannot move a directory into itself or its subdirectory.\r\n"},
    {STR_L2_MV_READ_ONLY, u"Cannot move to or from a read-only file or directory '%B%s%N'\r\n"},
    {STR_L2_MV_CURRENT_DIRECTORY, u"Cannot move current working directory or its subdirectory.\r\n"},
    {STR_L2_CP_COPYING, u"Copying %s -> %s\r\n"},
    {STR_L2_CP_DIRECTORY_NEEDS_R, u"%H%s%N: Copying a directory requires -r.\r\n"},
    {STR_L2_CP_NO_PATH, u"%H%s%N: The specified path does not exist - '%H%s%N'\r\n"},
    {STR_L2_CP_SAME, u"%H%s%N: The source and destination are the same.\r\n"},
    {STR_L2_CP_PARENT, u"%H%s%N: The destination is a parent of the source.\r\n"},
    {STR_L2_CP_DESTINATION_READ_ONLY, u"%H%s%N: The destination is read-only.\r\n"},
    {STR_L2_CP_CREATE_FAILED, u"%H%s%N: The destination file '%B%s%N' failed to open with create.\r\n"},
    {STR_L2_CP_DIRECTORY_FAILED, u"%H%s%N: The destination directory '%B%s%N' could not be created.\r\n"},
    {STR_L2_CP_SOURCE_FAILED, u"%H%s%N: The source file '%B%s%N' failed to open with read.\r\n"},
    {STR_L2_HELP_ATTRIB,
     u".TH attrib 0 \"Displays or modifies the attributes of files or directories.\"\r\n"
     u".SH NAME\r\n"
     u"Shows or changes the attributes of files and directories.\r\n"
     u".SH SYNOPSIS\r\n"
     u"attrib [+a|-a] [+s|-s] [+h|-h] [+r|-r] [file...]\r\n"
     u".SH OPTIONS\r\n"
     u"  +a|-a  - Sets or clears the archive attribute.\r\n"
     u"  +s|-s  - Sets or clears the system attribute.\r\n"
     u"  +h|-h  - Sets or clears the hidden attribute.\r\n"
     u"  +r|-r  - Sets or clears the read-only attribute.\r\n"
     u"  file   - A file or directory name; wildcards are allowed.\r\n"
     u".SH DESCRIPTION\r\n"
     u"Without an attribute option, attrib lists the attributes of the files\r\n"
     u"(all files of the current directory when no file is given): D directory,\r\n"
     u"A archive, S system, H hidden, R read-only. With options it changes them;\r\n"
     u"an attribute cannot be set and cleared at once.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> attrib\r\n"
     u"  fs0:\\> attrib +r notes.txt\r\n"
     u"  fs0:\\> attrib -r -h *.txt\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The attributes were shown or changed.\r\n"
     u"  SHELL_INVALID_PARAMETER  The options conflict or no file was given.\r\n"
     u"  SHELL_NOT_FOUND          A file could not be opened.\r\n"
     u"  SHELL_ACCESS_DENIED      An attribute could not be written.\r\n"
     u"  SHELL_ABORTED            The user stopped the command.\r\n"},
    {STR_L2_HELP_CD,
     u".TH cd 0 \"Displays or changes the current directory.\"\r\n"
     u".SH NAME\r\n"
     u"Shows or changes the current directory.\r\n"
     u".SH SYNOPSIS\r\n"
     u"cd [path]\r\n"
     u".SH OPTIONS\r\n"
     u"  path  - The new directory: relative, from the root (\"\\...\"), or with a\r\n"
     u"          mapping name (\"fs0:\\dir\").\r\n"
     u".SH DESCRIPTION\r\n"
     u"Without an argument cd prints the current directory. With a path it makes\r\n"
     u"that directory current. \"..\" is the parent directory; at the root it stays\r\n"
     u"at the root. A path on another file system changes that file system's\r\n"
     u"directory; type its mapping name to move there. The aliases \"cd..\" and\r\n"
     u"\"cd\\\" stand for \"cd ..\" and \"cd \\\".\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> cd efi\\boot\r\n"
     u"  fs0:\\efi\\boot> cd ..\r\n"
     u"  fs0:\\efi> cd \\\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The directory was shown or changed.\r\n"
     u"  SHELL_INVALID_PARAMETER  Too many arguments were given.\r\n"
     u"  SHELL_NOT_FOUND          The directory does not exist or there is no current directory.\r\n"},
    {STR_L2_HELP_CP,
     u".TH cp 0 \"Copies files or directories.\"\r\n"
     u".SH NAME\r\n"
     u"Copies one or more files or directories to another location.\r\n"
     u".SH SYNOPSIS\r\n"
     u"cp [-r] [-q] src [src...] [dst]\r\n"
     u".SH OPTIONS\r\n"
     u"  -r   - Copies directories with everything below them.\r\n"
     u"  -q   - Quiet: no progress lines and no overwrite questions.\r\n"
     u"  src  - A source file or directory; wildcards are allowed.\r\n"
     u"  dst  - The destination file or directory; without it, the current\r\n"
     u"         directory.\r\n"
     u".SH DESCRIPTION\r\n"
     u"cp copies files, and with -r whole directory trees, within a volume or\r\n"
     u"between volumes. Several sources need a directory as destination.\r\n"
     u"Before an existing file is replaced cp asks Yes, No, All or Cancel; All\r\n"
     u"and Cancel hold for the rest of the command. In a script, and with -q,\r\n"
     u"cp neither asks nor prints its progress, and overwrites.\r\n"
     u"An existing destination is replaced only after the new copy is complete,\r\n"
     u"so a copy that fails leaves it as it was. Copying a file onto itself, also\r\n"
     u"under another mapping name of the same volume, is refused.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> cp readme.txt backup.txt\r\n"
     u"  fs0:\\> cp *.efi fs1:\\tools\r\n"
     u"  fs0:\\> cp -r efi fs1:\\\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            Everything was copied.\r\n"
     u"  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
     u"  SHELL_NOT_FOUND          A source was not found.\r\n"
     u"  SHELL_VOLUME_FULL        The destination volume is too small.\r\n"
     u"  SHELL_ACCESS_DENIED      A file could not be opened or created.\r\n"
     u"  SHELL_ABORTED            The user cancelled the copy.\r\n"},
    {STR_L2_HELP_MAP,
     u".TH map 0 \"Displays or defines file system mappings\"\r\n"
     u".SH NAME\r\n"
     u"Shows, creates, deletes or rebuilds the mapping names of devices.\r\n"
     u".SH SYNOPSIS\r\n"
     u"map [-d <sname>]\r\n"
     u"map [[-r][-v][-c][-f][-u][-t <type[,type...]>][sname]]\r\n"
     u"map [sname handle | mapping] [-sfo]\r\n"
     u".SH OPTIONS\r\n"
     u"  -d      - Deletes the mapping sname; wildcards are allowed.\r\n"
     u"  -r      - Rebuilds every mapping.\r\n"
     u"  -v      - Shows details of each device.\r\n"
     u"  -c      - Shows the consistent names.\r\n"
     u"  -f      - Shows the normal names (FS and BLK) and the consistent names.\r\n"
     u"  -u      - Adds names for new devices and keeps the existing ones.\r\n"
     u"  -t      - Shows only devices of these types: fp (floppy), hd (hard disk), cd (CD-ROM).\r\n"
     u"  -sfo    - Prints in standard format.\r\n"
     u"  sname   - A mapping name, with or without its \":\".\r\n"
     u"  handle  - A handle number (hexadecimal) or a mapping name to map sname to.\r\n"
     u".SH DESCRIPTION\r\n"
     u"map lists every file system and every block device without a file system\r\n"
     u"with its names and its device path. With a name it shows that device. With\r\n"
     u"a new name and a handle or an existing name it defines the new name.\r\n"
     u"A name holds letters and digits only. The alias mount does the same.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> map\r\n"
     u"  Shell> map -c\r\n"
     u"  Shell> map -d fs1:\r\n"
     u"  Shell> map data fs0:\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The mappings were shown or changed.\r\n"
     u"  SHELL_INVALID_PARAMETER  The arguments were not valid, or the name was not found.\r\n"
     u"  SHELL_DEVICE_ERROR       The name could not be defined.\r\n"},
    {STR_L2_HELP_MKDIR,
     u".TH mkdir 0 \"Creates directories.\"\r\n"
     u".SH NAME\r\n"
     u"Creates one or more new directories.\r\n"
     u".SH SYNOPSIS\r\n"
     u"mkdir dir [dir...]\r\n"
     u".SH OPTIONS\r\n"
     u"  dir  - The directory to create; missing directories on its path are\r\n"
     u"         created as well.\r\n"
     u".SH DESCRIPTION\r\n"
     u"mkdir creates each named directory in turn. A directory that exists\r\n"
     u"already is reported, and the later names are still created.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> mkdir test\r\n"
     u"  fs0:\\> mkdir a\\b\\c other\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            Every directory was created.\r\n"
     u"  SHELL_INVALID_PARAMETER  A directory existed already.\r\n"
     u"  SHELL_ACCESS_DENIED      A directory could not be created.\r\n"},
    {STR_L2_HELP_MV,
     u".TH mv 0 \"Moves files.\"\r\n"
     u".SH NAME\r\n"
     u"Moves or renames files and directories.\r\n"
     u".SH SYNOPSIS\r\n"
     u"mv src [src...] [dst]\r\n"
     u".SH OPTIONS\r\n"
     u"  src  - A source file or directory; wildcards are allowed.\r\n"
     u"  dst  - The new name, or the directory to move into; without it, the\r\n"
     u"         current directory.\r\n"
     u".SH DESCRIPTION\r\n"
     u"Within one volume mv renames; between volumes it copies and deletes the\r\n"
     u"source once the copy succeeded. Before an existing file is replaced mv asks\r\n"
     u"Yes, No, All or Cancel. The current directory, its ancestors and\r\n"
     u"read-only files are not moved.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> mv old.txt new.txt\r\n"
     u"  fs0:\\> mv *.log logs\r\n"
     u"  fs0:\\> mv fs0:\\data.bin fs1:\\\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            Everything was moved.\r\n"
     u"  SHELL_INVALID_PARAMETER  An entry could not be moved as asked.\r\n"
     u"  SHELL_NOT_FOUND          A source was not found.\r\n"
     u"  SHELL_ACCESS_DENIED      The copy to another volume failed.\r\n"
     u"  SHELL_ABORTED            The user cancelled the move.\r\n"},
    {STR_L2_HELP_PARSE,
     u".TH parse 0 \"Parses standard format output files.\"\r\n"
     u".SH NAME\r\n"
     u"Reads one field back from standard-format output.\r\n"
     u".SH SYNOPSIS\r\n"
     u"parse filename tablename column [-i instance] [-s instance]\r\n"
     u".SH OPTIONS\r\n"
     u"  filename   - The file holding standard-format output; without it the\r\n"
     u"               lines come from standard input.\r\n"
     u"  tablename  - The record type to read, such as Mappings.\r\n"
     u"  column     - The field of the record, counted from 1.\r\n"
     u"  -i         - Only the given record of that type, counted from 1.\r\n"
     u"  -s         - The section to read (each command's output is one), counted from 1.\r\n"
     u".SH DESCRIPTION\r\n"
     u"parse prints the chosen field of every record of the given type in the\r\n"
     u"section, without its quotes. Scripts use it to read the output of a\r\n"
     u"command run with -sfo.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> map -sfo > maps.txt\r\n"
     u"  fs0:\\> parse maps.txt Mappings 2\r\n"
     u"  fs0:\\> map -sfo | parse Mappings 2 -i 1\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The fields were printed.\r\n"
     u"  SHELL_INVALID_PARAMETER  The arguments were not valid, or a record is too short.\r\n"
     u"  SHELL_NOT_FOUND          The file could not be opened.\r\n"},
    {STR_L2_HELP_RESET,
     u".TH reset 0 \"Reset the system.\"\r\n"
     u".SH NAME\r\n"
     u"Restarts or powers off the machine.\r\n"
     u".SH SYNOPSIS\r\n"
     u"reset [-w [string]] [-s [string]] [-c [string]] [-fwui]\r\n"
     u".SH OPTIONS\r\n"
     u"  -w      - Warm reset.\r\n"
     u"  -s      - Shuts the machine down.\r\n"
     u"  -c      - Cold reset (also the default).\r\n"
     u"  -fwui   - Asks the firmware to start its setup screen at the next boot.\r\n"
     u"  string  - A text handed to the firmware with the reset.\r\n"
     u".SH DESCRIPTION\r\n"
     u"reset restarts the machine: cold by default, warm with -w, or powers it off\r\n"
     u"with -s. Only one kind of reset may be given.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> reset\r\n"
     u"  Shell> reset -s \"maintenance\"\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_INVALID_PARAMETER  More than one kind of reset was given.\r\n"
     u"  SHELL_UNSUPPORTED        The firmware cannot start its setup screen.\r\n"},
    {STR_L2_HELP_RM,
     u".TH rm 0 \"Deletes one or more files or directories.\"\r\n"
     u".SH NAME\r\n"
     u"Deletes one or more files or directories.\r\n"
     u".SH SYNOPSIS\r\n"
     u"rm [-q] file [file...]\r\n"
     u".SH OPTIONS\r\n"
     u"  -q    - Quiet: no questions and no progress lines.\r\n"
     u"  file  - A file or directory to delete; wildcards are allowed.\r\n"
     u".SH DESCRIPTION\r\n"
     u"rm deletes files, and directories with everything inside them after a\r\n"
     u"yes/no question for each directory that is not empty. Volume roots, the\r\n"
     u"current directory and its ancestors, and read-only files are not\r\n"
     u"deleted. When one name is not found nothing is deleted.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> rm old.txt\r\n"
     u"  fs0:\\> rm -q logs *.tmp\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            Everything was deleted.\r\n"
     u"  SHELL_INVALID_PARAMETER  A target may not be deleted.\r\n"
     u"  SHELL_NOT_FOUND          A name matched nothing.\r\n"
     u"  SHELL_ACCESS_DENIED      A file was read-only or could not be deleted.\r\n"
     u"  SHELL_ABORTED            The user declined a question.\r\n"},
    {STR_L2_HELP_SET,
     u".TH set 0 \"Displays or modifies UEFI Shell environment variables.\"\r\n"
     u".SH NAME\r\n"
     u"Shows, creates, changes or deletes environment variables.\r\n"
     u".SH SYNOPSIS\r\n"
     u"set [-v] [sname [value]]\r\n"
     u"set -d sname\r\n"
     u".SH OPTIONS\r\n"
     u"  -d     - Deletes the variable sname.\r\n"
     u"  -v     - The variable is volatile: it is lost at the next boot.\r\n"
     u"  sname  - The name of the variable.\r\n"
     u"  value  - Its new value.\r\n"
     u".SH DESCRIPTION\r\n"
     u"Without arguments set lists every variable. With a name it shows that\r\n"
     u"variable; with a name and a value it sets it. Variables are kept across\r\n"
     u"boots unless -v is given. Names are case-sensitive. Its result does not\r\n"
     u"change lasterror.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> set\r\n"
     u"  Shell> set -v tmp fs0:\\work\r\n"
     u"  Shell> set -d tmp\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The variables were shown or changed.\r\n"
     u"  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
     u"  SHELL_DEVICE_ERROR       The variable could not be deleted.\r\n"},
    {STR_L2_HELP_DATE,
     u".TH date 0 \"Displays and sets the current date for the system.\"\r\n"
     u".SH NAME\r\n"
     u"Shows or sets the date of the firmware clock.\r\n"
     u".SH SYNOPSIS\r\n"
     u"date [mm/dd/[yy]yy] [-sfo]\r\n"
     u".SH OPTIONS\r\n"
     u"  mm    - Month, 1-12.\r\n"
     u"  dd    - Day, 1 to the last day of the month.\r\n"
     u"  yy    - Year; two digits mean 1998 and 1999 for 98 and 99, else 20yy.\r\n"
     u"  -sfo  - Prints the date in standard format.\r\n"
     u".SH DESCRIPTION\r\n"
     u"Without an argument date prints the current date. With a date it sets the\r\n"
     u"clock's date and keeps its time.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> date\r\n"
     u"  Shell> date 02/29/2024\r\n"
     u"  Shell> date -sfo\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The date was shown or set.\r\n"
     u"  SHELL_INVALID_PARAMETER  The date was not valid.\r\n"
     u"  SHELL_DEVICE_ERROR       The clock could not be read.\r\n"},
    {STR_L2_HELP_TIME,
     u".TH time 0 \"Displays or sets the time for the system.\"\r\n"
     u".SH NAME\r\n"
     u"Shows or sets the time, time zone and daylight-saving state of the clock.\r\n"
     u".SH SYNOPSIS\r\n"
     u"time [hh:mm[:ss]] [-tz tz] [-d dl]\r\n"
     u".SH OPTIONS\r\n"
     u"  hh:mm:ss  - The new time: hour 0-23, minute and second 0-59.\r\n"
     u"  -tz       - The time zone as minutes from UTC (-1440 to 1440), or _local.\r\n"
     u"  -d        - The daylight-saving state: 0 not affected, 1 affected,\r\n"
     u"              3 affected and adjusted. Without a value, shows it.\r\n"
     u".SH DESCRIPTION\r\n"
     u"Without an argument time prints the current time and its time zone. With\r\n"
     u"a time, a zone or a daylight state it changes those and keeps the rest.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> time\r\n"
     u"  Shell> time 17:30\r\n"
     u"  Shell> time -tz -60\r\n"
     u"  Shell> time -d\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The time was shown or set.\r\n"
     u"  SHELL_INVALID_PARAMETER  A value was not valid.\r\n"
     u"  SHELL_DEVICE_ERROR       The clock could not be read.\r\n"},
    {STR_L2_HELP_TIMEZONE,
     u".TH timezone 0 \"Displays or sets time zone information.\"\r\n"
     u".SH NAME\r\n"
     u"Shows or sets the time zone of the clock.\r\n"
     u".SH SYNOPSIS\r\n"
     u"timezone [-s hh:mm | -l] [-f]\r\n"
     u".SH OPTIONS\r\n"
     u"  -s  - Sets the zone to UTC plus hh:mm (for example -5:00 or 5:30), or _local.\r\n"
     u"  -l  - Lists the known time zones.\r\n"
     u"  -f  - Shows the full description of the current zone.\r\n"
     u".SH DESCRIPTION\r\n"
     u"Without options timezone prints the current zone as UTC plus or minus an\r\n"
     u"offset. Only the offsets of the list are accepted by -s.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> timezone\r\n"
     u"  Shell> timezone -s -5:00\r\n"
     u"  Shell> timezone -l\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The zone was shown or set.\r\n"
     u"  SHELL_INVALID_PARAMETER  The zone was not valid.\r\n"
     u"  SHELL_DEVICE_ERROR       The clock could not be read.\r\n"},
    {STR_L2_HELP_LS,
     u".TH ls 0 \"Lists the contents of a directory or file information.\"\r\n"
     u".SH NAME\r\n"
     u"Lists the contents of a directory or file information.\r\n"
     u".SH SYNOPSIS\r\n"
     u"ls [-r] [-a[attrib]] [-sfo] [file]\r\n"
     u".SH OPTIONS\r\n"
     u"  -r      - Lists the subdirectories as well.\r\n"
     u"  -a      - Shows hidden and system entries too; with letters, only\r\n"
     u"            entries that have every one of those attributes:\r\n"
     u"              a - Archive       d - Directory     h - Hidden\r\n"
     u"              r - Read-only     s - System\r\n"
     u"  -sfo    - Standard-format output.\r\n"
     u"  file    - A directory, a file or a wildcard pattern.\r\n"
     u".SH DESCRIPTION\r\n"
     u"Without an argument ls lists the current directory. Entries are sorted by\r\n"
     u"name without regard to case, and each directory ends with a count of its\r\n"
     u"files, their bytes and its directories. Times are shown in the current\r\n"
     u"time zone. Without -a, hidden and system entries are left out.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> ls\r\n"
     u"  fs0:\\> ls -r *.efi\r\n"
     u"  fs0:\\> ls -ah fs1:\\\r\n"
     u"  fs0:\\> ls -sfo\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The listing was shown.\r\n"
     u"  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
     u"  SHELL_NOT_FOUND          Nothing matched the argument.\r\n"
     u"  SHELL_ABORTED            The user stopped the listing.\r\n"},
    {STR_L2_HELP_LOAD,
     u".TH load 0 \"Loads a UEFI driver into memory.\"\r\n"
     u".SH NAME\r\n"
     u"Loads and starts driver images.\r\n"
     u".SH SYNOPSIS\r\n"
     u"load [-nc] file [file...]\r\n"
     u".SH OPTIONS\r\n"
     u"  -nc   - Does not connect the driver to the devices after loading it.\r\n"
     u"  file  - A driver image; wildcards are allowed.\r\n"
     u".SH DESCRIPTION\r\n"
     u"load loads each driver image, starts it, and then connects the drivers to\r\n"
     u"every device unless -nc is given. Images that are not drivers are refused.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> load driver.efi\r\n"
     u"  fs0:\\> load -nc *.efi\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            Every image was loaded.\r\n"
     u"  SHELL_INVALID_PARAMETER  No file was given.\r\n"
     u"  SHELL_NOT_FOUND          A file was not found.\r\n"
     u"  SHELL_DEVICE_ERROR       An image could not be loaded or started.\r\n"},
    {STR_L2_HELP_VOL,
     u".TH vol 0 \"Displays or modifies information about a disk volume.\"\r\n"
     u".SH NAME\r\n"
     u"Shows a volume's label and sizes, or sets or clears its label.\r\n"
     u".SH SYNOPSIS\r\n"
     u"vol [fs] [-n <VolumeLabel>] [-d]\r\n"
     u".SH OPTIONS\r\n"
     u"  fs  - The mapping name of the volume; the current one when omitted.\r\n"
     u"  -n  - Sets the label: at most 11 characters, without blanks or any of\r\n"
     u"        % ^ * + = [ ] | : ; \" < > ? /.\r\n"
     u"  -d  - Clears the label.\r\n"
     u".SH DESCRIPTION\r\n"
     u"vol prints the label of a volume, whether it is read-only, its size, its\r\n"
     u"free space and its block size.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> vol\r\n"
     u"  fs0:\\> vol fs1: -n DATA\r\n"
     u"  fs0:\\> vol -d\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The volume was shown or changed.\r\n"
     u"  SHELL_INVALID_PARAMETER  The label was not valid.\r\n"
     u"  SHELL_ACCESS_DENIED      The volume could not be opened or written.\r\n"
     u"  SHELL_NOT_FOUND          There is no current directory.\r\n"},
};

}  // namespace

// One entry per language, here only English: a narrow language tag, a wide display name, the rows
// and their count. The count is the size of the whole array divided by the size of one row, so
// adding or removing a message needs no change here. That division works only where LEVEL2_EN_US
// is visible as an array; on a pointer it would give a wrong number. The rows have internal
// linkage, so other files reach them through this table, and a further language would need its own
// row array and its own entry.
constinit const HII_STRING_TABLE LEVEL2_STRING_TABLES[] = {
    {"en-US", u"English", LEVEL2_EN_US, sizeof(LEVEL2_EN_US) / sizeof(LEVEL2_EN_US[0])},
};
