"""The memory and variable commands of the debug1 library on U-Boot: its real
memory map and system table, the access services it lacks, and its variable
store, with a saved record checked against the file layout and the variable
read back through U-Boot's own printenv."""

import struct
import uuid
import zlib

from .common import SHELL, QUIET, typed

VENDOR = "11111111-2222-3333-4444-555555555555"


def record(name, guid, attributes, data):
    """One record of a dmpstore save file, laid out from the format with a
    standard CRC-32."""
    name_bytes = (name + "\0").encode("utf-16-le")
    body = struct.pack("<II", len(name_bytes), len(data)) + name_bytes + uuid.UUID(guid).bytes_le
    body += struct.pack("<I", attributes) + data
    return body + struct.pack("<I", zlib.crc32(body))


SAVED = record("TesselNv", VENDOR, 0x03, "Hi".encode("utf-16-le"))
DAMAGED = SAVED[:-1] + bytes([SAVED[-1] ^ 1])

CASES = [
    {
        "name": "memmap, dmem and mm on U-Boot's memory map and system table",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [
            ("expect", "Shell> "),
            ("send", "memmap\r"),
            ("expect", "Type       Start            End              # Pages          Attributes"),
            ("expect", "Available  0000000040000000-"),
            ("expect", "BS_Code   :"),
            ("expect", "Total Memory:          1,024 MB (1,073,741,824 Bytes)"),
            ("expect", "Shell> "),
            ("send", "memmap -sfo\r"),
            ("expect", "ShellCommand,\"memmap\""),
            ("expect", "MemoryMap,\"Available\",\"40000000\","),
            ("expect", "MemoryMapSummary,\"1073741824\","),
            ("expect", "Shell> "),
            ("send", "dmem\r"),
            ("expect", " 78 Bytes"),
            ("expect", "Valid EFI Header at Address"),
            ("expect", "System: Table Structure size 00000078 revision 00020064"),
            ("expect", "Conformance Profile Table     0000000000000000"),
            ("expect", "Shell> "),
            # U-Boot installs a devicetree and an SMBIOS table.
            ("refute", "DTB Table                     0000000000000000"),
            ("refute", "SMBIOS Table                  0000000000000000"),
        ] + typed("mm 60000000 -w 4 12345678", "mm 60000004 -w 2 BEEF") + [
            ("send", "mm 60000000 -w 4 -n\r"),
            ("expect", "MEM  0x0000000060000000 : 0x12345678"),
            ("send", "mem 60000000 6\r"),
            ("expect", "  60000000: 78 56 34 12 EF BE "),
            # Neither CPU I/O 2 nor a root bridge: memory-mapped I/O is the
            # register itself (the UART's flags), ports and PCI cannot be reached.
            ("send", "mm 9000018 -mmio -w 4 -n\r"),
            ("expect", "MMIO  0x0000000009000018 : 0x"),
            ("send", "mm 60 -io -n\r"),
            ("expect", "mm: Unable to read the unit at 0000000000000060 - Unsupported"),
            ("send", "mm 0 -pci -n\r"),
            ("expect", "mm: Protocol - PciRootBridgeIo not found."),
            ("send", "dmem -mmio 9000000 4\r"),
            ("expect", "dmem: Protocol - PciRootBridgeIo not found."),
            ("expect", "Shell> "),
        ],
    },
    {
        "name": "setvar and dmpstore on U-Boot's store; the saved record and U-Boot's printenv agree",
        "files": dict(SHELL, **{"damaged.dmp": DAMAGED}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed("setvar TesselNv -guid %s -nv -bs =LHi" % VENDOR) + [
            ("send", "setvar TesselNv -guid %s\r" % VENDOR),
            ("expect", "%s - TesselNv - 0004 Bytes" % VENDOR),
            ("expect", "48 00 69 00"),
            ("send", "dmpstore TesselNv -guid %s\r" % VENDOR),
            ("expect", "Variable NV+BS '%s:TesselNv' DataSize = 0x04" % VENDOR),
            ("send", "dmpstore PlatformLang -sfo\r"),
            ("expect", "VariableInfo,\"PlatformLang\",\"8BE4DF61-93CA-11D2-AA0D-00E098032B8C\",\"0x7\",\"0x6\","
                       "\"656e2d555300\""),
            # U-Boot's own read-only variables refuse to go.
            ("send", "dmpstore -d SecureBoot\r"),
            ("expect", "Delete variable '8BE4DF61-93CA-11D2-AA0D-00E098032B8C:SecureBoot': Write Protected"),
            ("send", "dmpstore TesselNv -guid %s -s fs0:\\tessel.dmp\r" % VENDOR),
            ("expect", "Save variable to file: fs0:\\tessel.dmp."),
            ("send", "dmpstore -d TesselNv -guid %s\r" % VENDOR),
            ("expect", "Delete variable '%s:TesselNv': Success" % VENDOR),
            ("send", "dmpstore -all -l fs0:\\damaged.dmp\r"),
            ("expect", "dmpstore: Incorrect file format."),
            ("send", "setvar TesselNv -guid %s\r" % VENDOR),
            ("expect", "setvar: Unable to get - %s - TesselNv" % VENDOR),
            ("send", "dmpstore -guid %s -l fs0:\\tessel.dmp\r" % VENDOR),
            ("expect", "Variable NV+BS '%s:TesselNv' DataSize = 0x04" % VENDOR),
            ("expect", "Shell> "),
            ("send", "reset\r"),
            ("expect", "Hit any key to stop autoboot"),
            ("send", " "),
            ("expect", "=> "),
            ("send", "printenv -e -guid %s TesselNv\r" % VENDOR),
            ("expect", "NV|BS, DataSize = 0x4"),
            ("expect", "00000000: 48 00 69 00"),
            ("expect", "=> "),
            ("send", "poweroff\r"),
            ("ended", ""),
            ("file", ("tessel.dmp", SAVED)),
        ],
    },
]
