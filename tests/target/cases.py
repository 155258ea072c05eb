"""The target cases: files on the boot disk, then steps. A file's source is a
fixture beside this file, "image:NAME" (an image of the build under test) or
its bytes. "bootargs" puts a U-Boot boot script on the disk that starts the
shell with that text as its load options and powers off when it returns.

Steps: ("expect", TEXT) waits for TEXT after the previous match (terminal
sequences are not part of the text); ("send", KEYS) types; ("refute", TEXT)
fails when TEXT was shown so far; ("ended", "") waits for QEMU to end by
itself; ("file", (NAME, BYTES or "image:NAME")) compares a file on the disk,
None meaning absent; ("folder", (NAME, [ENTRIES])) compares a folder's names.
"""

SHELL = {"EFI/BOOT/BOOTAA64.EFI": "image:Shell.efi"}
QUIET = "Shell.efi -nostartup -nomap -noversion"


def ucs2(text):
    """A text file as the shell writes it: UCS-2 with a byte-order mark."""
    return b"\xff\xfe" + text.encode("utf-16-le")


def typed(*lines):
    """Steps that type each line at the prompt and wait for the next prompt."""
    steps = []
    for line in lines:
        steps += [("send", line + "\r"), ("expect", "> ")]
    return steps


DATA = {
    "data/a.txt": b"alpha\r\n",
    "data/b.TXT": b"bravo\r\n",
    "data/sub/c.log": b"charlie\r\n",
}

# A script saved as UCS-2 with a byte-order mark, as the shell itself writes.
FILES_SCRIPT = ucs2("echo -off\r\nfor %f in *.txt\r\n  echo found %f\r\nendfor\r\necho done\r\n")

LOOP_SCRIPT = b"""echo -off\r
for %a in x y z\r
  echo item %a\r
endfor\r
for %n run (1 3)\r
  echo number %n\r
endfor\r
if %1 == a then\r
  echo first is a\r
else\r
  echo first is not a\r
endif\r
if /i %2 == B then\r
  echo second is b\r
endif\r
goto done\r
echo skipped\r
:done\r
echo args %0 %1 %2\r
exit /b 5\r
"""

CASES = [
    {
        "name": "banner and prompt",
        "files": {"EFI/BOOT/BOOTAA64.EFI": "image:Shell.efi"},
        "steps": [
            ("expect", "UEFI Interactive Shell v2.2"),
            ("expect", "Tessel"),
            ("expect", "UEFI v2.100 (Das U-Boot, 0x20230100)"),
            ("expect", "startup.nsh"),
            ("send", "\x1b"),
            ("expect", "Shell> "),
        ],
    },
    {
        "name": "everyday commands give the host's output",
        "files": {"EFI/BOOT/BOOTAA64.EFI": "image:Shell.efi", "notes.txt": b"100%H done\r\nline two\r\n"},
        "steps": [
            ("expect", "startup.nsh"),
            ("send", "\x1b"),
            ("expect", "Shell> "),
            ("send", "echo a    b\r"),
            ("expect", "a b"),
            ("send", "ver -s\r"),
            ("expect", "2.2\r"),
            ("send", "set -v greeting hi\r"),
            ("send", "set greeting\r"),
            ("expect", "greeting "),
            ("expect", "hi"),
            ("send", "alias -v say echo\r"),
            ("send", "say spoken\r"),
            ("expect", "spoken\r"),
            ("send", "fs0:\r"),
            ("send", "type notes.txt\r"),
            ("expect", "100%H done"),
            ("expect", "line two"),
            ("send", "date 2/29/24\r"),
            ("send", "date\r"),
            ("expect", "02/29/2024"),
            ("send", "date 1/257/2024\r"),
            ("expect", "Invalid argument"),
            ("send", "timezone -s _local\r"),
            ("send", "timezone\r"),
            ("expect", "LOCAL\r"),
            ("send", "map nosuch\r"),
            ("expect", "Cannot find mapped device"),
            ("send", "help ver -usage\r"),
            ("expect", "ver [-s|-terse]"),
        ],
    },
    {
        "name": "start options leave out banner, map and startup.nsh; exit ends the shell with its code",
        "files": dict(SHELL, **{"startup.nsh": b"echo startup ran\r\n"}),
        "bootargs": "Shell.efi -NoStartup -nomap -noversion",
        "steps": [
            ("expect", "Shell> "),
            ("refute", "UEFI Interactive Shell"),
            ("refute", "Mapping table"),
            ("refute", "seconds to skip"),
            ("refute", "startup ran"),
            ("send", "echo typed   line\r"),
            ("expect", "echo typed   line"),
            ("expect", "\ntyped line\r"),
            ("expect", "Shell> "),
            ("send", "exit 0x1A\r"),
            ("expect", "## Application failed, r = 26"),
            ("ended", ""),
        ],
    },
    {
        "name": "an unknown start option is refused",
        "files": SHELL,
        "bootargs": "Shell.efi -nostartup -bogus",
        "steps": [
            ("expect", "The argument '-bogus' is incorrect."),
            ("expect", "## Application failed, r = 2\r"),
            ("ended", ""),
        ],
    },
    {
        "name": "the mapping table at start names the virtio disk FS0; cd moves on it",
        "files": dict(SHELL, **DATA),
        "bootargs": "Shell.efi -nostartup -noversion",
        "steps": [
            ("expect", "Mapping table"),
            ("expect", "FS0: Alias(s):HD0b:;BLK1:"),
            ("expect", "/HD(1,MBR,0x"),
            ("expect", "BLK0: Alias(s):"),
            ("expect", "Shell> "),
            ("send", "fs0:\r"),
            ("expect", "FS0:\\> "),
            ("send", "cd data\\sub\r"),
            ("expect", "FS0:\\data\\sub\\> "),
            ("send", "cd ..\r"),
            ("expect", "FS0:\\data\\> "),
            ("send", "echo [%cwd%]\r"),
            ("expect", "\n[FS0:\\data]"),
            ("send", "map -r\r"),
            ("expect", "Mapping table"),
            ("expect", "FS0: Alias(s):HD0b:;BLK1:"),
            ("expect", "FS0:\\data\\> "),
        ],
    },
    {
        "name": "startup.nsh beside the shell runs at a key in the countdown",
        "files": dict(SHELL, **{
            "EFI/BOOT/startup.nsh": b"echo -off\r\necho home startup %0\r\n",
            "startup.nsh": b"echo -off\r\necho root startup\r\n",
        }),
        "bootargs": "Shell.efi -nomap -noversion",
        "steps": [
            ("expect", "Press ESC in 5 seconds to skip startup.nsh"),
            ("send", " "),
            ("expect", "home startup FS0:\\EFI\\BOOT\\startup.nsh"),
            ("expect", "Shell> "),
            ("refute", "root startup"),
            ("refute", "in 4 seconds"),
        ],
    },
    {
        "name": "a script loops, branches and jumps over its arguments",
        "files": dict(SHELL, **{"loop.nsh": LOOP_SCRIPT}),
        "bootargs": QUIET,
        "steps": [
            ("expect", "Shell> "),
            ("send", "fs0:\\loop.nsh a b\r"),
            ("expect", "\nitem x\r"),
            ("expect", "\nitem y\r"),
            ("expect", "\nitem z\r"),
            ("expect", "\nnumber 1\r"),
            ("expect", "\nnumber 2\r"),
            ("expect", "\nnumber 3\r"),
            ("expect", "\nfirst is a\r"),
            ("expect", "\nsecond is b\r"),
            ("expect", "\nargs FS0:\\loop.nsh a b\r"),
            ("expect", "Shell> "),
            ("refute", "skipped"),
            ("refute", "first is not a"),
            ("send", "echo %lasterror%\r"),
            ("expect", "\n0x5\r"),
        ],
    },
    {
        "name": "-exit runs the file of the load options with its arguments and ends",
        "files": dict(SHELL, **{"args.nsh": b"echo -off\r\necho args %0 %1 %2\r\n"}),
        "bootargs": "Shell.efi -nomap -noversion -exit fs0:\\args.nsh one \"two words\"",
        "steps": [
            ("expect", "\nargs FS0:\\args.nsh one two words\r"),
            ("ended", ""),
        ],
    },
    {
        "name": "an application's exit code reaches lasterror though U-Boot deletes its handle",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")]
        + typed("fs0:\\efi\\boot\\bootaa64.efi -nostartup -nomap -noversion", "set -v inner yes", "exit 3")
        + [
            ("send", "echo [%lasterror%] [%inner%]\r"),
            ("expect", "\n[0x3] []"),
            ("refute", "Command Error Status"),
        ],
    },
    {
        "name": "redirection writes UCS-2 and ASCII files on the FAT volume",
        "files": dict(SHELL, **{"long.txt": b"a line much longer than the one that replaces it\r\n"}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed(
            "fs0:",
            "echo hello > out.txt",
            "echo again >> out.txt",
            "echo plain >a ascii.txt",
            "echo captured >v held",
            "echo hi > long.txt",
        ) + [
            ("send", "type out.txt\r"),
            ("expect", "\nhello\r"),
            ("expect", "\nagain\r"),
            ("expect", "FS0:\\> "),
            ("send", "type ascii.txt\r"),
            ("expect", "\nplain\r"),
            ("expect", "FS0:\\> "),
            ("send", "echo [%held%]\r"),
            ("expect", "\n[captured"),
            ("expect", "FS0:\\> "),
            ("send", "exit\r"),
            ("ended", ""),
            ("file", ("out.txt", ucs2("hello\r\nagain\r\n"))),
            ("file", ("ascii.txt", b"plain\r\n")),
            ("file", ("long.txt", ucs2("hi\r\n"))),
        ],
    },
    {
        "name": "ls lists folders, recursively and by a pattern that ignores case; reset -s powers off",
        "files": dict(SHELL, **DATA),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "ls data\r"),
            ("expect", "Directory of: FS0:\\data\\"),
            ("expect", "<DIR>             0  ."),
            ("expect", "7  a.txt"),
            ("expect", "7  b.TXT"),
            ("expect", "<DIR>             0  sub"),
            ("expect", "2 File(s)          14 bytes"),
            ("expect", "3 Dir(s)"),
            ("expect", "FS0:\\> "),
            ("send", "ls data\\*.txt\r"),
            ("expect", "a.txt"),
            ("expect", "b.TXT"),
            ("expect", "2 File(s)          14 bytes"),
            ("expect", "0 Dir(s)"),
            ("expect", "FS0:\\> "),
            ("send", "ls -r data\r"),
            ("expect", "Directory of: FS0:\\data\\sub\\"),
            ("expect", "9  c.log"),
            ("expect", "FS0:\\> "),
            ("send", "reset -s\r"),
            ("ended", ""),
        ],
    },
    {
        "name": "mkdir, cp and rm change the disk, with their questions answered",
        "files": dict(SHELL, **DATA),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed(
            "fs0:",
            "mkdir new new\\deep",
            "cp data\\a.txt new",
            "cp -r data\\sub new",
            "cp efi\\boot\\bootaa64.efi new\\deep\\copy.efi",
            "rm data\\b.TXT",
            "echo one > o.txt",
            "echo a longer line than the copied one > t.txt",
        ) + [
            ("send", "cp o.txt t.txt\r"),
            ("expect", "Overwrite? Yes, No, All, Cancel"),
            ("send", "y"),
            ("expect", "- [ok]"),
            ("expect", "FS0:\\> "),
            ("send", "rm data\r"),
            ("expect", "Remove Subtree 'FS0:\\data' [y/n]?"),
            ("send", "y"),
            ("expect", "Remove Subtree 'FS0:\\data\\sub' [y/n]?"),
            ("send", "y"),
            ("expect", "Deleting 'FS0:\\data'"),
            ("expect", "Delete successful."),
            ("expect", "FS0:\\> "),
            ("send", "exit\r"),
            ("ended", ""),
            ("folder", ("", ["EFI", "boot.scr", "new", "o.txt", "t.txt"])),
            ("folder", ("new", ["a.txt", "deep", "sub"])),
            ("file", ("new/a.txt", b"alpha\r\n")),
            ("file", ("new/sub/c.log", b"charlie\r\n")),
            ("file", ("new/deep/copy.efi", "image:Shell.efi")),
            ("file", ("t.txt", ucs2("one\r\n"))),
        ],
    },
    {
        "name": "mv renames files and folders on U-Boot's FAT, which refuses renames itself",
        "files": dict(SHELL, **DATA),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "mv data\\a.txt data\\renamed.txt\r"),
            ("expect", "- [ok]"),
            ("expect", "FS0:\\> "),
            ("send", "mv data\\sub moved\r"),
            ("expect", "- [ok]"),
            ("expect", "FS0:\\> "),
            ("send", "exit\r"),
            ("ended", ""),
            ("folder", ("data", ["b.TXT", "renamed.txt"])),
            ("file", ("data/renamed.txt", b"alpha\r\n")),
            ("folder", ("moved", ["c.log"])),
            ("file", ("moved/c.log", b"charlie\r\n")),
        ],
    },
    {
        "name": "Ctrl-C breaks a running script and a pause",
        "files": dict(SHELL, **{
            "spin.nsh": b"echo -off\r\necho spinning\r\n:top\r\ngoto top\r\n",
            "p.nsh": b"echo -off\r\npause\r\necho after %1\r\n",
        }),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "spin.nsh\r"),
            ("expect", "\nspinning\r"),
            ("send", "\x03"),
            ("expect", "FS0:\\> "),
            ("send", "p.nsh one\r"),
            ("expect", "any other key to continue"),
            ("send", "x"),
            ("expect", "\nafter one\r"),
            ("expect", "FS0:\\> "),
            ("send", "p.nsh two\r"),
            ("expect", "any other key to continue"),
            ("send", "\x03"),
            ("expect", "FS0:\\> "),
            ("refute", "after two"),
        ],
    },
    {
        "name": "the line editor takes U-Boot's keys",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + [
            ("send", "echo ac\x1b[Db\r"),
            ("expect", "\nabc\r"),
            ("expect", "Shell> "),
            ("send", "\x1b[A\x1b[D\x1b[D\x7fX\r"),
            ("expect", "\nXbc\r"),
            ("expect", "Shell> "),
            ("send", "echo abd\x08c\r"),
            ("expect", "\nabc\r"),
            ("expect", "Shell> "),
            ("send", "echo abc\x1b[H\x1b[3~\x1b[3~\x1b[3~\x1b[3~\x1b[3~hi\x1b[F!\r"),
            ("expect", "'hiabc!' is not recognized"),
            ("expect", "Shell> "),
        ],
    },
    {
        "name": "a UCS-2 script loops over a file pattern; tab completes a file name; a long line wraps",
        "files": dict(SHELL, **{"walk.nsh": FILES_SCRIPT, "long.txt": b"abc\r\n", "other.txt": b"x\r\n"}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "walk.nsh\r"),
            ("expect", "\nfound FS0:\\long.txt\r"),
            ("expect", "\nfound FS0:\\other.txt\r"),
            ("expect", "\ndone\r"),
            ("expect", "FS0:\\> "),
            ("send", "type lo\t\r"),
            ("expect", "long.txt"),
            ("expect", "\nabc\r"),
            ("expect", "FS0:\\> "),
            ("send", "echo " + "0123456789" * 10 + " end\r"),
            ("expect", "\n" + "0123456789" * 10 + " end\r"),
            ("expect", "FS0:\\> "),
        ],
    },
    {
        "name": "help -b stops at a full screen and q ends it",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [
            ("expect", "Shell> "),
            ("send", "help -b\r"),
            ("expect", "alias         - "),
            ("expect", "Press ENTER to continue or 'Q' break:"),
            ("send", "q"),
            ("expect", "Shell> "),
            ("refute", "vol           - "),
        ],
    },
    {
        "name": "a non-volatile variable outlives a reset in U-Boot's variable file",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("set keep kept", "set -v gone soon") + [
            ("send", "reset\r"),
            ("expect", "U-Boot 2023.01"),
            ("expect", "Shell> "),
            ("send", "echo [%keep%] [%gone%]\r"),
            ("expect", "\n[kept] []\r"),
            ("expect", "Shell> "),
            ("send", "exit\r"),
            ("ended", ""),
            ("folder", ("", ["EFI", "boot.scr", "ubootefi.var"])),
        ],
    },
    {
        "name": "-noconsolein runs startup.nsh after a -delay countdown and returns",
        "files": dict(SHELL, **{"startup.nsh": b"echo -off\r\necho ran without input\r\necho made > fs0:\\made.txt\r\n"}),
        "bootargs": "Shell.efi -noconsolein -nomap -noversion -delay 1",
        "steps": [
            ("expect", "Press ESC in 1 seconds to skip startup.nsh"),
            ("expect", "\nran without input\r"),
            ("ended", ""),
            ("refute", "in 5 seconds"),
            ("file", ("made.txt", ucs2("made\r\n"))),
        ],
    },
]
