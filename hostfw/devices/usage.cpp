#include "hostfw/devices/devices.h"

namespace hostfw {

const char* DevicesUsage() {
  return "Volumes and disks:\n"
         "  --fs DIR[,OPTION]...   a volume over host directory DIR (repeatable; handles in\n"
         "                         the order given). Options: ro (read-only), usb (USB\n"
         "                         device path instead of SATA), full (no free space),\n"
         "                         free=BYTES, fail-write=N (the Nth write fails with a\n"
         "                         device error). FAT attributes are kept in\n"
         "                         .uefi-attributes and the label in .uefi-volume-label.\n"
         "  --disk IMG[,ro]        Block I/O over a raw file of 512-byte blocks (repeatable)\n"
         "Console:\n"
         "  --screen COLSxROWS     an extra text mode, also the start mode (modes: 80x25,\n"
         "                         80x50, 100x31, 128x40)\n"
         "  --keys TEXT            type these keys (\\r, \\n: Enter; \\\\: a backslash)\n"
         "  --keys-file FILE       type the keys in FILE (a newline is Enter)\n"
         "      Key escapes: {enter} {esc} {tab} {bs} {space} {up} {down} {left} {right}\n"
         "      {home} {end} {pgup} {pgdn} {ins} {del} {f1}..{f12} {ctrl-X} (X a letter)\n"
         "      {u+XXXX} (a character by its hex code) {{ (a literal '{')\n"
         "  --transcript FILE      everything printed, UTF-8, CR LF as printed\n"
         "  --screen-dump FILE     the final screen, one line per row, trailing blanks\n"
         "                         trimmed, UTF-8\n";
}

}  // namespace hostfw
