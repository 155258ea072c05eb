"""acpiview on U-Boot, which publishes no ACPI tables: the command says so;
then the demo tables, installed by the AcpiTables test driver from \\acpi\\
on the boot disk, are decoded, checked and dumped."""

import os

from .common import SHELL, QUIET, typed

DEMO_TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "demo", "acpi")


def demo_table(name):
    with open(os.path.join(DEMO_TABLES, name), "rb") as table:
        return table.read()


DEMO_FILES = {"acpi/" + name: demo_table(name) for name in sorted(os.listdir(DEMO_TABLES))}

CASES = [
    {
        "name": "acpiview without ACPI tables says so",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [
            ("expect", "Shell> "),
            ("send", "acpiview\r"),
            ("expect", "ERROR: Failed to find ACPI Table Guid in System Configuration Table."),
            ("expect", "Shell> "),
            ("send", "echo %lasterror%\r"),
            ("expect", "0xE"),
        ],
    },
    {
        "name": "acpiview decodes, checks and dumps tables a driver installed",
        # The older, longer dump must not leave its tail behind.
        "files": dict(SHELL, **DEMO_FILES, **{"AcpiTables.efi": "image:AcpiTables.efi", "APIC0000.bin": b"Z" * 2000}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("fs0:", "load AcpiTables.efi") + [
            ("send", "acpiview -l -r 2\r"),
            ("expect", "Installed Table(s):"),
            ("expect", "3. APIC"),
            ("expect", "13. SRAT"),
            ("expect", "INFO: SBBR v1.2: All mandatory ACPI tables are installed"),
            ("expect", "> "),
            ("send", "acpiview -s GTDT\r"),
            ("expect", "Table Checksum : OK"),
            ("expect", "Arm Generic Watchdog"),
            ("expect", "0 Error(s)"),
            ("expect", "> "),
            ("send", "acpiview\r"),
            ("expect", "--------------- SRAT Table ---------------"),
            ("expect", "0 Error(s)"),
            ("expect", "0 Warning(s)"),
            ("expect", "> "),
            ("send", "acpiview -s APIC -d\r"),
            ("expect", "Dumping ACPI table to : .\\APIC0000.bin ... DONE."),
            ("expect", "> "),
            ("file", ("APIC0000.bin", demo_table("apic.dat"))),
        ],
    },
]
