"""smbiosview on U-Boot: U-Boot's own SMBIOS table (a 32-bit entry point of
version 3.0) is listed and decoded."""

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
            ("send", "smbiosview -t 1\r"),
            ("expect", "Type: System Information"),
            ("expect", "Dump Uuid"),
            ("expect", "System Wakeup Type:"),
            ("expect", "Shell> "),
            ("send", "smbiosview -h 0\r"),
            ("expect", "QueryHandle = 0x0"),
            ("expect", "Type=0, Handle=0x0"),
            ("expect", "Shell> "),
            ("send", "smbiosview -t 127\r"),
            ("expect", "This structure indicates the End-of-table!"),
            ("expect", "Shell> "),
            ("send", "echo %lasterror%\r"),
            ("expect", "0x0"),
            ("expect", "Shell> "),
        ],
    },
]
