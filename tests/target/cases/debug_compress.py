"""The compression and debug commands on U-Boot, which has no decompress
protocol (the shell's own decoder expands there), resizes no file through
SetInfo, and whose block devices hold the boot disk itself."""

from .common import SHELL, QUIET, typed

TEXT = b"U-Boot boots the shell; the shell compresses this line. " * 40
with open(__file__.rsplit("/", 3)[0] + "/system/fixtures/compress/good.cmp", "rb") as _stream:
    FOREIGN = _stream.read()

CASES = [
    {
        "name": "eficompress, efidecompress and comp round-trip on U-Boot through the shell's own decoder",
        "files": dict(SHELL, **{"text.txt": TEXT, "good.cmp": FOREIGN}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + typed(
            "eficompress text.txt text.cmp", "efidecompress text.cmp back.txt", "efidecompress good.cmp a.txt") + [
            ("send", "comp text.txt back.txt\r"),
            ("expect", "[no differences encountered]"),
            ("expect", "> "),
            ("send", "comp text.txt a.txt\r"),
            ("expect", "Difference # 1:"),
            ("expect", "> "),
            ("file", ("back.txt", TEXT)),
            ("file", ("a.txt", b"hello hello hello world\r\n")),
        ],
    },
    {
        "name": "setsize, mode and dblk on U-Boot",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "setsize 300 grown.bin\r"),
            ("expect", "Size changed on 'grown.bin'."),
            ("expect", "> "),
            ("send", "mode\r"),
            ("expect", "Available modes for console output device."),
            ("expect", "  Col    80 Row    25"),
            ("expect", "> "),
            ("send", "map -r\r"),
            ("expect", "> "),
            ("send", "dblk blk0 0 1\r"),
            ("expect", "LBA 0000000000000000 Size 00000200 bytes BlkIo "),
            ("expect", "  000001C0: "),
            ("expect", "00 08-00 00"),
            ("expect", "  000001F0: 00 00 00 00 00 00 00 00-00 00 00 00 00 00 55 AA  *..............U.*"),
            ("expect", "> "),
            ("file", ("grown.bin", bytes(300))),
        ],
    },
]
