"""edit and hexedit on U-Boot, through its serial console, on files of the
FAT volume. U-Boot's FAT refuses renames through SetInfo, so a save goes the
way that writes the finished text a second time under the file's name; it has
no CPU I/O 2, so memory cannot be edited while files and disks still can."""

from .common import SHELL, QUIET, typed

UP, DOWN, END = "\x1b[A", "\x1b[B", "\x1b[F"
CTRL_G, CTRL_Q, CTRL_S = "\x07", "\x11", "\x13"
MODE = "|INS|   Help: Ctrl-E"


def status(text):
    """The bottom row: the cursor's place or a message, the mode at the right."""
    return text.ljust(59) + MODE


CASES = [
    {
        "name": "edit changes a line of a file and saves it with its line breaks",
        "files": dict(SHELL, **{"notes.txt": b"one\r\ntwo\n"}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "edit notes.txt\r"),
            ("expect", "UEFI EDIT"),
            ("expect", "3 Lines Read"),
            ("display", {1: "UEFI EDIT notes.txt                   ASCII", 2: "one", 3: "two",
                         25: status(" 1,1       3 Lines Read"), "cursor": (2, 1)}),
            ("send", DOWN + END + "!"),
            ("expect", "Modified"),
            ("display", {1: "UEFI EDIT notes.txt                   ASCII                Modified", 2: "one",
                         3: "two!", 25: status(" 2,5"), "cursor": (3, 5)}),
            ("send", CTRL_S),
            ("expect", "File to Save: [notes.txt]"),
            ("display", {1: "UEFI EDIT notes.txt                   ASCII                Modified", 2: "one",
                         3: "two!", 25: "File to Save: [notes.txt]", "cursor": (25, 27)}),
            ("send", "\r"),
            ("expect", "3 Lines Written"),
            ("display", {1: "UEFI EDIT notes.txt                   ASCII", 2: "one", 3: "two!",
                         25: status(" 2,5       3 Lines Written"), "cursor": (3, 5)}),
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
            # CR, LF and ESC show as dots: the screen stays as drawn.
            ("display", {1: "UEFI HEXEDIT bytes.bin",
                         2: "00000000 00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F ................",
                         3: "00000010 0D 0A 1B" + " " * 41 + "...", 25: status("  2 Lines Read"),
                         "cursor": (2, 10)}),
            ("send", "41"),
            ("expect", "Modified"),
            ("display", {1: "UEFI HEXEDIT bytes.bin              Modified",
                         2: "00000000 41 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F A...............",
                         3: "00000010 0D 0A 1B" + " " * 41 + "...", 25: status(""), "cursor": (2, 13)}),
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
            # Block 1 lies before the partition: a byte of it written back
            # through U-Boot's Block I/O lands there on the disk.
            ("send", "hexedit -d blk0 1 1\r"),
            ("expect", "Offset 1 | Size 1"),
            ("send", CTRL_G),
            ("expect", "Go To Offset:"),
            ("send", "10\r5a"),
            ("expect", "Modified"),
            ("send", CTRL_S),
            ("expect", "Dangerous to save disk/mem buffer. Save (Yes/No/Cancel) ?"),
            ("send", "y"),
            ("display", {1: "UEFI HEXEDIT blk0                   Offset 1 | Size 1",
                         2: "00000000 00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 ................",
                         3: "00000010 5A 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 Z...............",
                         **{row: "%08X 00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 ................" % (16 * (row - 2))
                            for row in range(4, 25)},
                         25: status(""), "cursor": (3, 13)}),
            ("send", CTRL_Q),
            ("expect", "FS0:\\> "),
            ("disk-bytes", (512, bytes(16) + b"\x5a" + bytes(495))),
            ("send", "hexedit -m 0 16\r"),
            ("expect", "Memory Needs The CPU I/O 2 Protocol"),
            ("expect", "FS0:\\> "),
            ("file", ("bytes.bin", b"\x41" + bytes(range(1, 16)) + b"\r\n\x1b")),
        ],
    },
]
