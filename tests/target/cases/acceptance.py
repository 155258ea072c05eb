"""Faults that acceptance runs found, checked on U-Boot: the line editor at
the last row of its terminal, paths through files and redirection onto
directories on its FAT, the letters of ls -a, mv onto a missing folder or to
another letter case, quiet cp and a quote left open."""

from .common import SHELL, QUIET, typed

# Thirty lines push the prompt to the terminal's last row (80 x 25).
LINES = b"".join(b"line %d\r\n" % number for number in range(1, 31))
LONG = "abcdefghij0123456789" * 5

PATHS = dict(SHELL, **{
    "a.txt": b"alpha\r\n",
    "file.txt": b"file\r\n",
    "d/k.txt": b"kept\r\n",
    "d/f": b"f\r\n",
    "emptydir/": b"",
    "fulldir/in.txt": b"in\r\n",
})

CASES = [
    {
        "name": "a line typed at the last row wraps, is edited and ends where the terminal shows it",
        "files": dict(SHELL, **{"lines.txt": LINES}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:", "type lines.txt") + [
            ("send", "echo " + LONG + "\x1b[D\x1b[D\x1b[D\x1b[D\x1b[DY\x1b[FZ\r"),
            ("expect", "FS0:\\> "),
            # 7 + 5 + 102 characters: two rows, the second one started by a
            # line end at the bottom; then the same line once more, printed.
            ("screen", [
                "FS0:\\> echo " + LONG[:68],
                LONG[68:95] + "Y" + LONG[95:] + "Z",
                LONG[:80],
                LONG[80:95] + "Y" + LONG[95:] + "Z",
                "FS0:\\>",
            ]),
            # A line that fills its two rows exactly ends on its second row.
            ("send", "echo " + ("0123456789" * 15)[:148] + "\r"),
            ("expect", "FS0:\\> "),
            ("screen", [
                "FS0:\\> echo " + ("0123456789" * 15)[:68],
                ("0123456789" * 15)[68:148],
                ("0123456789" * 15)[:80],
                ("0123456789" * 15)[80:148],
                "FS0:\\>",
            ]),
        ],
    },
    {
        "name": "a line as wide as the terminal is followed by the next at once; q at a page break leaves no prompt",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "echo " + "0123456789" * 8 + "\r"),
            ("expect", "FS0:\\> "),
            ("send", "echo next\r"),
            ("expect", "FS0:\\> "),
            ("screen", ["0123456789" * 8, "FS0:\\> echo next", "next", "FS0:\\>"]),
            ("send", "help -b\r"),
            ("expect", "Press ENTER to continue or 'Q' break:"),
            ("send", "q"),
            ("expect", "FS0:\\> "),
            ("screen", ["FS0:\\>"]),
        ],
    },
    {
        "name": "paths through files create nothing, and output onto a directory touches nothing, on FAT",
        "files": PATHS,
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "echo hi > file.txt\\a.txt\r"),
            ("expect", "Unable to redirect file."),
            ("expect", "FS0:\\> "),
            ("send", "echo x > d\\f\\k.txt\r"),
            ("expect", "Unable to redirect file."),
            ("expect", "FS0:\\> "),
            ("send", "mkdir file.txt\\sub\r"),
            ("expect", "unable to create"),
            ("expect", "FS0:\\> "),
            ("send", "echo y > emptydir\r"),
            ("expect", "Unable to redirect file."),
            ("expect", "FS0:\\> "),
            ("send", "echo y >a fulldir\r"),
            ("expect", "Unable to redirect file."),
            ("expect", "FS0:\\> "),
            ("send", "echo y >> emptydir\r"),
            ("expect", "Unable to redirect file."),
            ("expect", "FS0:\\> "),
            ("send", "exit\r"),
            ("ended", ""),
            ("folder", ("", ["EFI", "a.txt", "boot.scr", "d", "emptydir", "file.txt", "fulldir"])),
            ("folder", ("d", ["f", "k.txt"])),
            ("folder", ("emptydir", [])),
            ("folder", ("fulldir", ["in.txt"])),
            ("file", ("a.txt", b"alpha\r\n")),
            ("file", ("d/k.txt", b"kept\r\n")),
        ],
    },
    {
        "name": "ls -ad lists every directory, with or without the archive bit",
        "files": dict(SHELL, **{"a.txt": b"alpha\r\n", "old/": b""}),
        "bootargs": QUIET,
        # mtools makes old without the archive bit; U-Boot gives new one.
        "steps": [("expect", "Shell> ")] + typed("fs0:", "mkdir new") + [
            ("send", "ls -ad\r"),
            ("expect", "<DIR>             0  EFI"),
            ("expect", "<DIR>             0  new"),
            ("expect", "<DIR>             0  old"),
            ("expect", "0 File(s)"),
            ("expect", "3 Dir(s)"),
            ("expect", "FS0:\\> "),
        ],
    },
    {
        "name": "mv onto a missing folder or to another letter case changes nothing where FAT cannot rename",
        "files": dict(SHELL, **{"a.txt": b"alpha\r\n"}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "mv a.txt nodir\\\r"),
            ("expect", "mv: Status: Not Found"),
            ("expect", "FS0:\\> "),
            ("send", "mv a.txt A.TXT\r"),
            ("expect", "mv: Status: Access Denied"),
            ("expect", "FS0:\\> "),
            ("send", "exit\r"),
            ("ended", ""),
            ("folder", ("", ["EFI", "a.txt", "boot.scr"])),
            ("file", ("a.txt", b"alpha\r\n")),
        ],
    },
    {
        "name": "cp -q prints nothing, and a quote left open fails its line but not the script",
        "files": dict(SHELL, **{
            "a.txt": b"alpha\r\n",
            "q.nsh": b"echo -off\r\necho \"Price #1\"\r\necho after [%lasterror%]\r\n",
        }),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "cp -q a.txt b.txt\r"),
            ("expect", "FS0:\\> "),
            ("refute", "[ok]"),
            ("send", "q.nsh\r"),
            ("expect", "Script Error Status: Invalid Parameter (line number 2)"),
            ("expect", "\nafter [0x2]"),
            ("expect", "FS0:\\> "),
        ],
    },
]
