"""The compression and debug commands on U-Boot, which has no decompress
protocol (the shell's own decoder expands there), resizes no file through
SetInfo, has no serial I/O, loads drivers from memory, and whose block
devices hold the boot disk itself."""

import os
import sys

from .common import SHELL, QUIET, typed

_SYSTEM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "system")
sys.path.insert(0, os.path.join(_SYSTEM, "debug"))
sys.path.insert(0, os.path.join(_SYSTEM, "..", "..", "tools"))
import lz_huffman  # noqa: E402
import option_rom  # noqa: E402

TEXT = b"U-Boot boots the shell; the shell compresses this line. " * 40
with open(os.path.join(_SYSTEM, "fixtures", "compress", "good.cmp"), "rb") as _stream:
    FOREIGN = _stream.read()


def _lantern_rom(images):
    """Lantern as image 0, a legacy image, Lantern compressed, Lantern marked
    as an application, and Lantern again as the last image."""
    with open(os.path.join(images, "Lantern.efi"), "rb") as stream:
        lantern = stream.read()
    return (option_rom.efi_image(lantern) + option_rom.legacy_image()
            + option_rom.efi_image(lz_huffman.compress(lantern), compression=1)
            + option_rom.efi_image(lantern, subsystem=10) + option_rom.efi_image(lantern, last=True))


BROKEN_ROM = option_rom.efi_image(b"no PE image here") + b"\xff" * 512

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
    {
        "name": "loadpcirom on U-Boot starts exactly the driver images of a ROM, compressed ones too; sermode finds no port",
        "files": dict(SHELL, **{"lantern.rom": _lantern_rom, "broken.rom": BROKEN_ROM}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:") + [
            ("send", "loadpcirom -nc lantern.rom\r"),
            ("expect", "Image 'lantern.rom' load result: Success"),
            ("expect", "> "),
            ("send", "loadpcirom broken.rom\r"),
            ("expect", "loadpcirom: File 'broken.rom' Image 0 unable to load."),
            ("expect", "loadpcirom: File 'broken.rom' Image 1 is corrupt."),
            ("expect", "Image 'broken.rom' load result: Not Found"),
            ("expect", "> "),
            ("send", "dh -p LoadedImage\r"),
            ("expect", "lantern.rom[0]"),
            ("expect", "lantern.rom[2]"),
            ("expect", "lantern.rom[4]"),
            ("expect", "> "),
            ("refute", "lantern.rom[1]"),
            ("refute", "lantern.rom[3]"),
            ("send", "sermode\r"),
            ("expect", "sermode: No serial port or specified serial port found."),
            ("expect", "> "),
            ("send", "sermode 1 9600 n 8 1\r"),
            ("expect", "sermode: Handle 01 is not a serial device handle."),
            ("expect", "> "),
        ],
    },
]
