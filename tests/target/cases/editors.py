"""edit and hexedit on U-Boot, through its serial console, on files of the
FAT volume. U-Boot's FAT refuses renames through SetInfo, so a save goes the
way that writes the finished text a second time under the file's name; it has
no CPU I/O 2, so memory cannot be edited while files and disks still can."""

from .common import SHELL, QUIET, typed

UP, DOWN, END = "\x1b[A", "\x1b[B", "\x1b[F"
CTRL_G, CTRL_Q, CTRL_S = "\x07", "\x11", "\x13"

CASES = [
    {
        "name": "edit changes a line of a file and saves it with its line breaks",
        "files": dict(SHELL, **{"notes.txt": b"one\r\ntwo\n"}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "edit notes.txt\r"),
            ("expect", "UEFI EDIT"),
            ("expect", "3 Lines Read"),
            ("send", DOWN + END + "!"),
            ("expect", "Modified"),
            ("send", CTRL_S),
            ("expect", "File to Save: [notes.txt]"),
            ("send", "\r"),
            ("expect", "3 Lines Written"),
            ("send", CTRL_Q),
            ("expect", "FS0:\\> "),
            ("send", "edit new.txt\r"),
            ("expect", "UNICODE"),
            ("expect", "0 Lines Read"),
            ("send", "hi" + CTRL_S + "\r"),
            ("expect", "1 Lines Written"),
            ("send", CTRL_Q),
            ("expect", "FS0:\\> "),
            ("send", "edit gone.txt\r"),
            ("expect", "0 Lines Read"),
            ("send", CTRL_Q),
            ("expect", "FS0:\\> "),
            ("file", ("notes.txt", b"one\r\ntwo!\n")),
            ("file", ("new.txt", b"\xff\xfeh\x00i\x00")),
            ("file", ("gone.txt", None)),
        ],
    },
    {
        "name": "hexedit edits a file's bytes and reads disk blocks; memory needs CPU I/O 2",
        "files": dict(SHELL, **{"bytes.bin": bytes(range(16)) + b"\r\n\x1b"}),
        "bootargs": "Shell.efi -nostartup -noversion",
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "hexedit bytes.bin\r"),
            ("expect", "UEFI HEXEDIT"),
            ("expect", "2 Lines Read"),
            ("expect", "00000010 0D 0A 1B"),
            ("send", "41"),
            ("expect", "Modified"),
            ("send", CTRL_S),
            ("expect", "File to Save: [bytes.bin]"),
            ("send", "\r"),
            ("send", CTRL_Q),
            ("expect", "FS0:\\> "),
            ("send", "hexedit -d blk0 0 1\r"),
            ("expect", "Offset 0 | Size 1"),
            ("send", CTRL_G),
            ("expect", "Go To Offset:"),
            ("send", "1fe\r"),
            ("expect", "55 AA"),
            ("send", CTRL_Q),
            ("expect", "FS0:\\> "),
            ("send", "hexedit -m 0 16\r"),
            ("expect", "Memory Needs The CPU I/O 2 Protocol"),
            ("expect", "FS0:\\> "),
            ("file", ("bytes.bin", b"\x41" + bytes(range(1, 16)) + b"\r\n\x1b")),
        ],
    },
]
