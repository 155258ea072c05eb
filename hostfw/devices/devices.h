// The host firmware's devices: the console, the volumes and disks, Unicode
// collation and the HII database and string services. uefi-host (and the test
// fixture) installs them after the core is up, through the public boot
// services, and removes them with UninstallDevices before the core goes down.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uefi/base.h"
#include "hostfw/devices/screen.h"
#include "platform/uefi/protocols/simple_text_input.h"

namespace hostfw {

// ---------------------------------------------------------------------------
// Console

// Where the console meets the terminal uefi-host runs at.
enum class CONSOLE_TERMINAL {
  // Nothing is drawn or read: tests, CI.
  DETACHED,
  // Like a serial console: every printed character also goes to stdout as UTF-8
  // (colours and cursor moves dropped). Keys come from the key script.
  ECHO,
  // stdin and stdout are terminals and there is no key script: the screen model
  // is drawn with ANSI escapes, the terminal is in raw mode while the run lasts
  // and keys are decoded from what the terminal sends.
  INTERACTIVE,
};

// How the console reads what a terminal sends (at a terminal, and the raw
// control bytes of a key script), and how it matches key notifications.
enum class KEY_PROFILE {
  // xterm, VT220 and the Linux console: every common sequence is a key.
  PC,
  // U-Boot 2023.01: only the sequences it decodes are keys (ESC [ 4 ~ or
  // ESC [ [ A come out as characters, ESC O H swallows the next byte, LF is
  // no Enter), and a key notification for Ctrl-C fires only when registered
  // for the control character 0x0003, not for 'c' with Ctrl.
  UBOOT,
};

struct CONSOLE_CONFIG {
  // An extra text mode of this size, which is also the mode the console starts
  // in (`--screen COLSxROWS`). 0 x 0: none, start in mode 0 (80 x 25); but
  // INTERACTIVE at a terminal of at least 80 x 25 takes the terminal's size,
  // as U-Boot does.
  UINTN Columns = 0;
  UINTN Rows = 0;
  // The scripted keys (ParseKeyScript), typed one at a time: the next one enters
  // the input buffer when the buffer is empty and the image polls. When they are
  // used up, the console says no more input can arrive. Ignored when
  // INTERACTIVE.
  std::vector<EFI_KEY_DATA> Keys;
  CONSOLE_TERMINAL Terminal = CONSOLE_TERMINAL::DETACHED;
  // Every character printed through OutputString, CR LF kept as printed, UTF-8.
  // Empty: none.
  std::string TranscriptPath;
  // The final screen, one line per row with trailing blanks trimmed, UTF-8,
  // written when the run ends; the screens of the script's {screen} steps
  // come first, each followed by a line holding only a form feed. Empty:
  // none.
  std::string ScreenDumpPath;
  // The final screen's attributes (SCREEN::AttributeDump), written with the
  // screen dump, after those of the {screen} steps in the same way. Empty:
  // none.
  std::string ScreenAttributesPath;
  KEY_PROFILE Profile = KEY_PROFILE::PC;
  // A serial line's speed: each character printed costs 10 bit times of
  // firmware time, so that a long listing takes time and keys on the clock
  // ({after N}) can arrive while it runs. 0: printing costs nothing.
  UINT64 Baud = 0;
  // Modes that fail, and how (SCREEN::BreakMode).
  std::vector<std::pair<UINTN, MODE_FAULT>> BrokenModes;
};

// `--console OPTION[,OPTION...]`: "uboot" (KEY_PROFILE::UBOOT), "pc" (the
// default), "baud=N" (N from 50 to 10000000), "no-mode=N" (MODE_FAULT::
// UNSUPPORTED) and "bad-mode=N" (MODE_FAULT::DEVICE_ERROR), repeatable, not
// for mode 0 nor the start mode, so Columns and Rows are set before this.
bool ParseConsoleSpec(std::string_view Spec, CONSOLE_CONFIG* Config, std::string* Error);

// True when stdin and stdout are both terminals (what INTERACTIVE needs).
bool StdioIsTerminal();

// Installs console-in (Simple Text Input and Input Ex), console-out and
// standard error (Simple Text Output, one screen) on handles with device
// paths, and puts them in the system table (SetConsole).
EFI_STATUS InstallConsole(const CONSOLE_CONFIG& Config);

// What the console holds now, for tests and for the shutdown hook: the screen
// as ScreenDumpPath gets it, and everything printed so far as TranscriptPath
// gets it.
std::string ConsoleScreenDump();
std::string ConsoleScreenAttributes();
std::string ConsoleTranscript();

// Key scripts (`--keys TEXT`, `--keys-file FILE`). Text is UTF-8; each character
// is one key (UnicodeChar), except:
//   {enter} {esc} {tab} {bs} {space} {up} {down} {left} {right} {home} {end}
//   {pgup} {pgdn} {ins} {del} {f1}..{f12}   the named key
//   {ctrl-X}   X a letter: the Ctrl-letter key (ReadKeyStrokeEx: the lower-case
//              letter with shift state EFI_SHIFT_STATE_VALID |
//              EFI_LEFT_CONTROL_PRESSED; ReadKeyStroke: the control character,
//              Ctrl-C = 0x0003)
//   {u+XXXX}   the character of that hexadecimal code (1 to 4 digits); a
//              control code (below 0x20, or 0x7F) is that byte from the
//              terminal, as the control bytes below
//   {wait N}   type nothing more until N milliseconds (1 to 3600000) of
//              firmware time have passed since the image first looked for a
//              key here: lets timers fire between keys under virtual time
//   {after N}  the next key arrives on the clock, N milliseconds (1 to
//              3600000) of firmware time after the key before it, as a
//              person types: whether or not the image is reading keys, with
//              its key notifications run then, and waits and stalls that
//              span that moment see it (a Ctrl-C during a running command)
//   {screen}   no key: when the image next looks for a key, the screen as it
//              is then goes to the screen dump (and the attributes file),
//              ahead of the final screen
//   {move DX DY}  the scripted pointer moves by DX, DY counts (-32768 to
//              32767 each; 8 counts a millimetre), the left button as it is
//   {press} {release}  the pointer's left button goes down / up
//   {click}    {press} then {release}
//              The pointer (Simple Pointer on the console-in handle) exists
//              only when the script has pointer steps. Each step is one
//              report, which the next GetState hands out; no later step of
//              the script is typed until the image has read it.
//   {{         a literal "{" (a "}" alone is literal)
//   a newline (LF, CR or CR LF)  Enter (0x000D)
//   ESC, DEL and the other control bytes: what a terminal sends, decoded as
//              the profile decodes it (ESC [ A is Up; 0x03 is Ctrl-C)
// Names are case-insensitive. On the command line (KEY_SCRIPT_SYNTAX::TEXT) the
// two-character sequences \r and \n are Enter and \\ is one backslash; any
// other backslash is literal, so paths like fs0:\efi type as written. In a file
// every backslash is literal.
enum class KEY_SCRIPT_SYNTAX { TEXT, FILE };
constexpr UINT16 KEY_SCRIPT_WAIT_SCAN = 0xFFFF;
constexpr UINT16 KEY_SCRIPT_AFTER_SCAN = 0xFFFE;
constexpr UINT16 KEY_SCRIPT_SCREEN_SCAN = 0xFFFD;
// A pointer step: UnicodeChar 1 while the left button is held after it, the
// movement in KeyShiftState (X in the low 16 bits, Y in the high, signed).
constexpr UINT16 KEY_SCRIPT_POINTER_SCAN = 0xFFFC;
constexpr bool IsKeyScriptWait(const EFI_KEY_DATA& Step) { return Step.Key.ScanCode == KEY_SCRIPT_WAIT_SCAN; }
constexpr bool IsKeyScriptAfter(const EFI_KEY_DATA& Step) { return Step.Key.ScanCode == KEY_SCRIPT_AFTER_SCAN; }
constexpr bool IsKeyScriptScreen(const EFI_KEY_DATA& Step) { return Step.Key.ScanCode == KEY_SCRIPT_SCREEN_SCAN; }
constexpr bool IsKeyScriptPointer(const EFI_KEY_DATA& Step) { return Step.Key.ScanCode == KEY_SCRIPT_POINTER_SCAN; }
// Fills Keys and returns true, or returns false with Error saying what is wrong
// and where (byte offset). {wait N} and {after N} steps are records no key can
// be: scan code KEY_SCRIPT_WAIT_SCAN or KEY_SCRIPT_AFTER_SCAN with the
// milliseconds in KeyShiftState, KEY_SCRIPT_SCREEN_SCAN, or
// KEY_SCRIPT_POINTER_SCAN; the console never hands them out as keys.
bool ParseKeyScript(std::string_view Script, KEY_SCRIPT_SYNTAX Syntax, std::vector<EFI_KEY_DATA>* Keys,
                    std::string* Error, KEY_PROFILE Profile = KEY_PROFILE::PC);

// `--screen COLSxROWS` (e.g. 100x31): both at least 1, at most 1000.
bool ParseScreenSize(std::string_view Text, UINTN* Columns, UINTN* Rows);

// ---------------------------------------------------------------------------
// Storage

enum class VOLUME_BUS {
  // PciRoot(0x0)/Pci(0x1F,0x2)/Sata(N,0xFFFF,0x0)/HD(1,GPT,<guid>,0x800,<blocks>)
  SATA,
  // PciRoot(0x0)/Pci(0x14,0x0)/USB(N,0x0)/HD(1,MBR,<signature>,0x800,<blocks>)
  USB,
};

struct VOLUME_OPTIONS {
  VOLUME_BUS Bus = VOLUME_BUS::SATA;
  // Opening for write, creating, writing, deleting and SetInfo give
  // EFI_WRITE_PROTECTED (EFI_ACCESS_DENIED where UEFI says so); Block I/O
  // reports ReadOnly media.
  bool ReadOnly = false;
  // Free space in bytes: a write or create that needs more gives
  // EFI_VOLUME_FULL. Absent: the host file system's own free space.
  std::optional<UINT64> FreeBytes;
  // The Nth write operation on the volume (1-based: Write, and the data
  // change of SetInfo's resize) fails with EFI_DEVICE_ERROR; later ones work.
  std::optional<UINT64> FailWriteAt;
  // Only a file system on a handle of its own, VenHw(<guid>), with no block
  // device under it (a file system a driver serves from elsewhere).
  bool Bare = false;
  // The volume behaves as U-Boot's FAT does: SetInfo answers success to
  // attribute and time changes and keeps neither (renames and size changes
  // give EFI_ACCESS_DENIED, label changes EFI_UNSUPPORTED); physical sizes
  // are the file sizes; blocks are 512 bytes; what it makes carries the zero
  // FAT date and is never dated again; new directories get the archive bit;
  // a name that fits 8.3 but has a lower-case letter takes a long name.
  bool UBootFat = false;
};

// The syntax of `--fs`: DIR[,OPTION]... with the options
//   ro            read-only volume
//   usb           USB device path instead of SATA (sata: the default)
//   full          no free space (same as free=0)
//   free=BYTES    this much free space
//   fail-write=N  the Nth write fails with EFI_DEVICE_ERROR
//   uboot         U-Boot's FAT (see VOLUME_OPTIONS::UBootFat)
//   bare          no block device (see VOLUME_OPTIONS::Bare)
// Options are taken from the right, so a directory name may itself contain a
// comma as long as what follows it is not an option name.
bool ParseVolumeSpec(std::string_view Spec, std::string* Directory, VOLUME_OPTIONS* Options, std::string* Error);

// A volume over a host directory: a disk handle (Block I/O of the whole disk,
// which holds a GPT or MBR table for one EFI system partition at LBA 0x800)
// and a partition handle (Block I/O of the partition, Partition Information,
// Simple File System), each with its device path, created in call order so
// that the handle order follows the order of the `--fs` options. N in
// Sata(N,..) / USB(N,..) counts the ports of each bus from 0 in call order
// (disks share the SATA ports).
//
// Kept beside the files, in the host directory:
//   .uefi-volume-label    the volume label (UTF-8), when one was set
//   .uefi-attributes      per directory: the FAT attributes read-only, hidden,
//                         system and archive of its entries ("NAME\tHEX" lines);
//                         entries not listed have the default: archive for
//                         files, none for directories.
// Both are invisible to the image. Names compare case-insensitively and keep
// their case as created.
EFI_STATUS InstallVolume(const std::string& Directory, const VOLUME_OPTIONS& Options,
                         EFI_HANDLE* PartitionHandle = nullptr);

// `--disk IMG[,OPTION]...`: Block I/O over a raw file of 512-byte blocks, on its own
// handle with the path PciRoot(0x0)/Pci(0x1F,0x2)/Sata(N,0xFFFF,0x0). The
// partitions of a GPT (with valid CRCs) or of the four primary MBR entries
// get handles of their own, PATH/HD(n,GPT|MBR,...), with Block I/O and
// Partition Information (no file system: the image's contents stay raw).
// Options, taken from the right of `--disk IMG,OPTION,...`: ro (writes give
// EFI_WRITE_PROTECTED), bad=LBA (repeatable: reads and writes that touch that
// block of the file fail with EFI_DEVICE_ERROR, on the disk and its
// partitions alike), removable (removable media), no-media (a removable drive
// with nothing in it: EFI_NO_MEDIA, no partitions), ata or scsi (Disk Info
// with ATA identify or SCSI inquiry data, disk_identity.h), nvme (namespace 1
// of an NVMe controller of its own, nvme_controller.h, instead of SATA).
enum class DISK_INFO_KIND { NONE, ATA, SCSI };
struct DISK_OPTIONS {
  bool ReadOnly = false;
  std::vector<UINT64> BadBlocks;
  bool Removable = false;
  bool NoMedia = false;
  DISK_INFO_KIND Info = DISK_INFO_KIND::NONE;
  bool Nvme = false;
};
bool ParseDiskSpec(std::string_view Spec, std::string* ImagePath, DISK_OPTIONS* Options, std::string* Error);
EFI_STATUS InstallDisk(const std::string& ImagePath, const DISK_OPTIONS& Options, EFI_HANDLE* Handle = nullptr);

// ---------------------------------------------------------------------------
// Firmware services

// Unicode Collation 2 ("en") and Unicode Collation 1 ("eng"), one
// implementation, each on a handle of its own.
EFI_STATUS InstallUnicodeCollation();

// The HII database, string and configuration routing protocols on one handle:
// the form browser's own implementation (browser/hii), run as the firmware's.
EFI_STATUS InstallHii();

// The decompress protocol (the system's own decoder), on a handle of its own.
EFI_STATUS InstallDecompress();

// ACPI tables, published under the ACPI 2.0 configuration-table GUID in ACPI
// reclaim memory (which the memory map shows) at ACPI_TABLES_BASE, as
// firmware publishes them: at an address that is the same in every run and
// below 4 GiB, so that the 32-bit pointer fields can hold it too.
constexpr UINT64 ACPI_TABLES_BASE = 0x30000000ULL;

// `--acpi DIR`: every file in DIR is one raw table (as ACPI table extraction
// tools write them), in file-name order; the host makes a revision-2 RSDP and
// an XSDT for them, aims the FADT's DSDT and FACS pointers at the DSDT and
// FACS among them and recomputes every checksum. An RSDP, XSDT or RSDT file
// is ignored.
EFI_STATUS InstallAcpiTables(const std::string& Directory, std::string* Error);

// `--acpi-raw FILE`: exactly FILE's bytes, the RSDP first, for tables no
// firmware would make: the RSDP's and XSDT's pointers are absolute
// addresses, ACPI_TABLES_BASE plus the offset of what they name in the file.
EFI_STATUS InstallAcpiRaw(const std::string& File, std::string* Error);

// ---------------------------------------------------------------------------

// Removes everything the Install functions above installed, latest first, and
// frees it (the console restores the terminal and writes its files first).
void UninstallDevices();

// The lines `uefi-host --help` shows for the key-script syntax and the volume
// and disk options.
const char* DevicesUsage();

}  // namespace hostfw
