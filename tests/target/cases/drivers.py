"""The driver and handle commands on U-Boot's own handle database."""

from .common import QUIET, SHELL


CASES = [
    {
        "name": "dh lists U-Boot's handles with their protocols",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [
            ("expect", "Shell> "),
            ("send", "dh\r"),
            ("expect", "Handle dump"),
            ("expect", "LoadedImage"),
            ("expect", "ShellParameters"),
            ("expect", "Shell> "),
            ("send", "dh -p blockio -v\r"),
            ("expect", "Handle dump by protocol 'BlockIO'"),
            ("expect", " bsize "),
            ("expect", "Shell> "),
            ("send", "dh -p loadedimage -v\r"),
            ("expect", "  Revision......: "),
            ("expect", "  ImageBase.....: "),
            ("expect", "Shell> "),
            ("send", "dh decode -p DevicePathToText\r"),
            ("expect", "DevicePathToText: 8B843E20-8132-4852-90CC-551A4E4A7F1C"),
            ("expect", "Shell> "),
        ],
    },
    {
        "name": "dh -d shows U-Boot's drivers and the controllers they manage",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [
            ("expect", "Shell> "),
            ("send", "dh -d -p driverbinding\r"),
            ("expect", "Handle dump by protocol 'DriverBinding'"),
            ("expect", "   Driver Name ["),
            ("expect", "   Driver Version     : "),
            ("expect", "Shell> "),
            ("send", "dh -d -p simplefilesystem\r"),
            ("expect", "SimpleFileSystem"),
            ("expect", "Shell> "),
            ("send", "echo %lasterror%\r"),
            ("expect", "0x0"),
            ("expect", "Shell> "),
        ],
    },
]
