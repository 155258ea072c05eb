"""pci on U-Boot, which offers no PCI Root Bridge I/O: the command says so,
and still checks its command line first."""

from .common import QUIET, SHELL

CASES = [
    {
        "name": "pci says U-Boot has no PCI Root Bridge I/O",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [
            ("expect", "Shell> "),
            ("send", "pci\r"),
            ("expect", "pci: Protocol - PciRootBridgeIo not found."),
            ("expect", "Shell> "),
            ("send", "echo %lasterror%\r"),
            ("expect", "0xE"),
            ("expect", "Shell> "),
            ("send", "pci 0 0 -i\r"),
            ("expect", "pci: Protocol - PciRootBridgeIo not found."),
            ("expect", "Shell> "),
            ("send", "pci 0\r"),
            ("expect", "pci: Too few arguments."),
            ("expect", "Shell> "),
        ],
    },
]
