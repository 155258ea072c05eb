"""bcfg on U-Boot: an option it writes is booted by U-Boot's own boot
manager after a reset, and U-Boot's variable file keeps the option's bytes
exactly as bcfg laid them out."""

import struct
import zlib

from .common import QUIET, SHELL, typed

# 8BE4DF61-93CA-11D2-AA0D-00E098032B8C in memory layout.
GLOBAL_VARIABLE = bytes.fromhex("61dfe48bca93d211aa0d00e098032b8c")
# "UbEfiVa" and its version 1, the head of U-Boot's ubootefi.var.
UBOOT_VAR_MAGIC = 0x0161566966456255

DESCRIPTION = "Tessel marked"
TARGET = "\\EFI\\Tessel\\Marked.efi"
# The optional data becomes the started image's load options: the shell
# then runs marked.nsh, which only an image started through Boot0000 gets.
START_TEXT = "Marked.efi -nomap -noversion fs0:\\marked.nsh"


def ucs2z(text):
    return text.encode("utf-16-le") + b"\0\0"


def uboot_variables(blob):
    """{(vendor, name): (attributes, data)} of U-Boot's variable file: after
    a 24-byte head (reserved, magic, length, CRC), entries of {length,
    attributes, time, vendor} and the UCS-2 name, then the data, each entry
    starting at a multiple of 8."""
    _, magic, length, _ = struct.unpack_from("<QQII", blob)
    if magic != UBOOT_VAR_MAGIC or length > len(blob):
        raise ValueError("not a U-Boot variable file")
    variables = {}
    at = 24
    while at + 32 <= length:
        size, attributes, _ = struct.unpack_from("<IIQ", blob, at)
        vendor = blob[at + 16:at + 32]
        end = at + 32
        while blob[end:end + 2] != b"\0\0":
            end += 2
        name = blob[at + 32:end].decode("utf-16-le")
        data = blob[end + 2:end + 2 + size]
        variables[(vendor, name)] = (attributes, data)
        at = (end + 2 + size + 7) & ~7
    return variables


def path_nodes(path):
    """The nodes of one device path up to its end node, as (type, subtype,
    body); None when the bytes are no single whole path."""
    nodes = []
    at = 0
    while at + 4 <= len(path):
        kind, subtype, length = struct.unpack_from("<BBH", path, at)
        if length < 4 or at + length > len(path):
            return None
        if (kind, subtype) == (0x7F, 0xFF):
            return nodes if at + length == len(path) else None
        nodes.append((kind, subtype, path[at + 4:at + length]))
        at += length
    return None


def check_stored_option(read):
    """Boot0000 in ubootefi.var: attributes 7 and, byte for byte, the layout
    the host's variable file holds for an option that bcfg boot add wrote and
    -opt gave data: attributes 1, the path list's length, the description
    and its NUL, one path ending in the file's node, the optional data."""
    blob = read("ubootefi.var")
    if blob is None:
        return "no ubootefi.var on the disk"
    variables = uboot_variables(blob)
    stored = variables.get((GLOBAL_VARIABLE, "Boot0000"))
    if stored is None:
        return "ubootefi.var holds no Boot0000: %r" % sorted(name for _, name in variables)
    attributes, data = stored
    if attributes != 7:
        return "Boot0000 has the attributes %#x" % attributes
    if variables.get((GLOBAL_VARIABLE, "BootOrder")) != (7, b"\0\0"):
        return "BootOrder is %r" % (variables.get((GLOBAL_VARIABLE, "BootOrder")),)
    head = 6 + len(ucs2z(DESCRIPTION))
    if len(data) < head:
        return "Boot0000 is too short: %s" % data.hex()
    (path_length,) = struct.unpack_from("<H", data, 4)
    path = data[head:head + path_length]
    nodes = path_nodes(path)
    if not nodes or nodes[-1][:2] != (4, 4) or nodes[-1][2] != ucs2z(TARGET):
        return "Boot0000's path does not end with %s: %s" % (TARGET, path.hex())
    wanted = struct.pack("<IH", 1, path_length) + ucs2z(DESCRIPTION) + path + ucs2z(START_TEXT)
    if data != wanted:
        return "Boot0000 holds %s, not %s" % (data.hex(), wanted.hex())
    return None


def check_hot_key(read):
    """Key0000 in ubootefi.var starts Boot0001 on 'a' alone: its CRC-32 is that
    of Boot0001's bytes as U-Boot stored them, from U-Boot's CalculateCrc32.
    The driver option and its order, the last entry removed, are gone."""
    blob = read("ubootefi.var")
    variables = uboot_variables(blob) if blob is not None else {}
    for gone in ("Driver0000", "DriverOrder"):
        if (GLOBAL_VARIABLE, gone) in variables:
            return "ubootefi.var still holds %s" % gone
    option = variables.get((GLOBAL_VARIABLE, "Boot0001"))
    key = variables.get((GLOBAL_VARIABLE, "Key0000"))
    if option is None or key is None:
        return "ubootefi.var lacks Boot0001 or Key0000: %r" % sorted(name for _, name in variables)
    wanted = struct.pack("<IIHHH", 0x40000000, zlib.crc32(option[1]), 1, 0, 0x61)
    if key != (7, wanted):
        return "Key0000 is %r, not %s" % (key, wanted.hex())
    return None


MARKED_SCRIPT = b"echo -off\r\necho started through Boot0000 by the boot manager\r\nreset -s\r\n"

CASES = [
    {
        "name": "an option bcfg adds boots through U-Boot's boot manager, stored as bcfg wrote it",
        "files": dict(SHELL, **{"EFI/Tessel/Marked.efi": "image:Shell.efi", "marked.nsh": MARKED_SCRIPT}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed(
            "bcfg boot add 0 fs0:%s \"%s\"" % (TARGET, DESCRIPTION),
            # One argument between plain quotes, escaped quotes inside: the
            # words of the text that start with "-" are then no flags.
            "bcfg boot -opt 0 \"^\"%s^\"\"" % START_TEXT) + [
            ("send", "bcfg boot dump -v\r"),
            ("expect", "Variable: Boot0000"),
            ("expect", "Desc    - %s" % DESCRIPTION),
            ("expect", "%s\r" % TARGET),
            ("expect", "  Optional- Y\r"),
            ("expect", "Shell> "),
            # Without the boot script the next start is U-Boot's own choice.
            ("send", "rm fs0:\\boot.scr\r"),
            ("expect", "Shell> "),
            ("send", "reset\r"),
            ("expect", "U-Boot 2023.01"),
            ("expect", "Booting: %s" % DESCRIPTION),
            ("expect", "started through Boot0000 by the boot manager"),
            ("ended", ""),
            ("check", check_stored_option),
        ],
    },
    {
        "name": "bcfg lists, moves and removes options in U-Boot's store and writes a hot key with U-Boot's CRC-32",
        "files": dict(SHELL, **{"a.efi": b"a", "b.efi": b"b"}),
        "bootargs": QUIET,
        "steps": [("expect", "Shell> ")] + typed(
            "bcfg driver dump", "bcfg boot add 0 fs0:\\a.efi A", "bcfg boot add 9 fs0:\\b.efi B",
            "bcfg boot mv 1 0", "bcfg boot rm 1", "bcfg boot -opt 0 ^\"xy^\"",
            "bcfg boot -opt 0 0x40000000 0 0x61", "bcfg driver add 0 fs0:\\a.efi D", "bcfg driver rm 0") + [
            ("send", "bcfg boot dump -v\r"),
            ("expect", "Option: 00. Variable: Boot0001"),
            ("expect", "Desc    - B"),
            ("expect", "\\b.efi\r"),
            ("expect", "  Optional- Y\r"),
            ("expect", "  00000000: 78 00 79 00 00 00 "),
            ("expect", "Shell> "),
            ("refute", "Option: 01."),
            ("send", "bcfg driver dump\r"),
            ("expect", "No options found."),
            ("expect", "Shell> "),
            ("send", "exit\r"),
            ("ended", ""),
            ("check", check_hot_key),
        ],
    },
    {
        # U-Boot keeps its devices outside the driver model's open records:
        # its disk (handle 04) is a device by its path alone, and the shell's
        # own image (06) a driver image with no path of its own.
        "name": "bcfg addh takes U-Boot's disk for boot and the shell's image for driver",
        "files": SHELL,
        "bootargs": QUIET,
        "steps": [
            ("expect", "Shell> "),
            ("send", "bcfg boot addh 0 3 x\r"),
            ("expect", "bcfg: The handle [03] does not have DevicePath."),
            ("expect", "Shell> "),
        ] + typed("bcfg boot addh 0 4 disk", "bcfg driver addh 0 3 x", "bcfg driver addh 0 6 self") + [
            ("send", "bcfg boot dump\r"),
            ("expect", "Desc    - disk"),
            ("expect", "DevPath - VenHw(E61D73B9-A384-4ACC-AEAB-82E828F3628B)/VenHw(63293792-ADF5-9325-B99F-4E0E455C1B1E,00)\r"),
            ("expect", "Shell> "),
            ("send", "bcfg driver dump\r"),
            ("expect", "Desc    - self"),
            ("expect", "/HD(1,MBR,"),
            ("expect", ")/EFI\\BOOT\\BOOTAA64.EFI\r"),
            ("expect", "Shell> "),
            ("refute", "bcfg: Add Driver0001"),
            ("send", "exit\r"),
            ("ended", ""),
        ],
    },
]
