"""smbiosview and pci on U-Boot: U-Boot's own SMBIOS table (a 32-bit entry
point of version 3.0) is listed and decoded, and pci says that the firmware
offers no PCI Root Bridge I/O."""

from .common import QUIET, SHELL

CASES = [
    {
        "name": "smbiosview lists and decodes U-Boot's own SMBIOS table",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [
            ("expect", "Shell> "),
            ("send", "smbiosview -s\r"),
            ("expect", "SMBIOS Entry Point Structure:"),
            ("expect", "Anchor String:        _SM_"),
            ("expect", "Version:              3.0"),
            ("expect", "Inter Anchor:         _DMI_"),
            ("expect", "Index=0001   Type=000   Handle=0x0000   Offset=0x0000"),
            ("expect", "Type=127"),
            ("expect", "Shell> "),
            ("send", "smbiosview -t 0\r"),
            ("expect", "QueryType   = 0"),
            ("expect", "Type: BIOS Information"),
            ("expect", "Vendor: U-Boot"),
            ("expect", "BIOS Version: 2023.01"),
            ("expect", "UEFI Specification is supported"),
            ("expect", "Shell> "),
            ("send", "smbiosview -t 4\r"),
            ("expect", "Type: Processor Information"),
            ("expect", "Processor Type: Central Processor"),
            ("expect", "Shell> "),
            ("send", "smbiosview -t 127\r"),
            ("expect", "This structure indicates the End-of-table!"),
            ("expect", "Shell> "),
            ("send", "echo %lasterror%\r"),
            ("expect", "0x0"),
            ("expect", "Shell> "),
        ],
    },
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
