"""PCI option ROM files, laid out as the PCI Firmware and UEFI specifications
give them: each image a ROM header (0xAA55; for UEFI images the EFI
signature, subsystem, compression type and image offset), a PCI data
structure ("PCIR") with the image length in 512-byte blocks, the code type
and the last-image flag, then the driver bytes, padded to a whole block."""

import struct

PCIR_OFFSET = 0x1C
EFI_OFFSET = 0x40
BLOCK = 512


def _blocks(size):
    return (size + BLOCK - 1) // BLOCK


def efi_image(driver, last=False, compression=0, subsystem=11, code_type=3, machine=0xAA64):
    """One UEFI image holding DRIVER (already compressed for COMPRESSION 1)."""
    size = _blocks(EFI_OFFSET + len(driver)) * BLOCK
    header = struct.pack("<HHIHHH8sHH", 0xAA55, size // BLOCK, 0x0EF1, subsystem, machine, compression,
                         bytes(8), EFI_OFFSET, PCIR_OFFSET)
    pcir = struct.pack("<4sHHHHB3sHHBBH", b"PCIR", 0x8086, 0x100E, 0, 0x18, 3, b"\x00\x00\x02", size // BLOCK, 1,
                       code_type, 0x80 if last else 0, 0)
    image = bytearray(size)
    image[0:len(header)] = header
    image[PCIR_OFFSET:PCIR_OFFSET + len(pcir)] = pcir
    image[EFI_OFFSET:EFI_OFFSET + len(driver)] = driver
    return bytes(image)


def legacy_image(last=False):
    """A one-block PC-compatible image (code type 0) that a UEFI firmware skips."""
    image = bytearray(BLOCK)
    image[0:3] = b"\x55\xAA\x01"
    struct.pack_into("<H", image, 0x18, PCIR_OFFSET)
    image[PCIR_OFFSET:PCIR_OFFSET + 24] = struct.pack("<4sHHHHB3sHHBBH", b"PCIR", 0x8086, 0x100E, 0, 0x18, 3,
                                                      b"\x00\x00\x02", 1, 1, 0, 0x80 if last else 0, 0)
    return bytes(image)


def with_length(image, blocks):
    """IMAGE with its PCI data structure claiming another length."""
    changed = bytearray(image)
    struct.pack_into("<H", changed, PCIR_OFFSET + 0x10, blocks)
    return bytes(changed)


def with_pcir_offset(image, offset):
    """IMAGE with its ROM header pointing elsewhere for its PCI data structure."""
    changed = bytearray(image)
    struct.pack_into("<H", changed, 0x18, offset)
    return bytes(changed)
