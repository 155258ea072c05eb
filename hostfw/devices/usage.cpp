/*
 * Supplies the part of the help text that covers volumes, disks, key scripts and the screen as one
 * constant string, which main prints after the general usage.
 */
#include "hostfw/devices/devices.h"

namespace hostfw {

// The result is a string literal with static lifetime: the caller must not free or change it, and
// it stays valid for the whole run.
const char* DevicesUsage() {
  // The pieces are adjacent literals that the compiler joins, so each line needs its own \n, and a
  // comma between two pieces would break the return value. Backslashes are doubled for C++: the
  // key script line about them prints \r, \n and \\. Nothing here is computed from the option
  // parsers, so a changed option or screen mode has to be changed here as well.
  return "volume options (--fs DIR,OPTION,...; options are read from the right):\n"
         "  ro            read-only volume (writes give EFI_WRITE_PROTECTED)\n"
         "  usb           PciRoot(0x0)/Pci(0x14,0x0)/USB(N,0x0)/HD(1,MBR,..) instead of\n"
         "                PciRoot(0x0)/Pci(0x1F,0x2)/Sata(N,0xFFFF,0x0)/HD(1,GPT,..)\n"
         "  full          no free space (EFI_VOLUME_FULL); free=BYTES: this much\n"
         "  fail-write=N  the Nth write on the volume fails with EFI_DEVICE_ERROR\n"
         "  uboot         as U-Boot's FAT: attribute and time changes are taken and\n"
         "                not kept, no renames or resizes through SetInfo, new entries\n"
         "                undated, physical size = file size, 512-byte blocks\n"
         "  Volumes keep the FAT attributes of their entries in .uefi-attributes (one\n"
         "  per directory) and their label in .uefi-volume-label; the image sees\n"
         "  neither. Names match without regard to case and keep their case.\n"
         "disk options (--disk IMG,OPTION,...): ro; bad=LBA (repeatable) makes I/O that\n"
         "  touches that block fail with EFI_DEVICE_ERROR. The partitions of a GPT or\n"
         "  MBR in the image get handles of their own (Block I/O, no file system).\n"
         "\n"
         "key scripts (--keys TEXT, --keys-file FILE): each character is a key, and\n"
         "  {enter} {esc} {tab} {bs} {space} {up} {down} {left} {right} {home} {end}\n"
         "  {pgup} {pgdn} {ins} {del} {f1}..{f12}   that key\n"
         "  {ctrl-X}      Ctrl with letter X (ReadKeyStroke gives the control code)\n"
         "  {u+XXXX}      the character with that hexadecimal code\n"
         "  {wait N}      type nothing more for N ms of firmware time (timers can fire)\n"
         "  {{            a literal '{'\n"
         "  a newline is Enter; in TEXT also \\r and \\n, and \\\\ is one backslash.\n"
         "  A key is typed when the image looks for one and none is waiting.\n"
         "\n"
         "at a terminal, keys go to the image (Ctrl-C too); Ctrl-\\ ends uefi-host.\n"
         "screen modes: 0 80x25, 1 80x50, 2 100x31, 3 128x40, and --screen's size (at a\n"
         "  terminal without --screen, the terminal's size when it is at least 80x25).\n"
         "The screen dump has one line per row, trailing blanks trimmed, UTF-8.\n";
}

}  // namespace hostfw
