#!/usr/bin/env python3
"""Writes the save files of the dmpstore cases (fixtures/dmpstore), laid out
from the record format with a standard CRC-32, independent of the shell's own
writer and reader. They are also the seeds of the save-file fuzz target.
    make_save_files.py FIXTURE_DIR"""
import struct
import sys
import uuid
import zlib

VENDOR = uuid.UUID("11111111-2222-3333-4444-555555555555")
OTHER = uuid.UUID("99999999-2222-3333-4444-555555555555")


def record(name, guid, attributes, data, name_size=None, data_size=None, name_bytes=None):
    """One record; the sizes and the name bytes may be given wrong on purpose."""
    if name_bytes is None:
        name_bytes = (name + "\0").encode("utf-16-le")
    body = struct.pack("<II", len(name_bytes) if name_size is None else name_size,
                       len(data) if data_size is None else data_size)
    body += name_bytes + guid.bytes_le + struct.pack("<I", attributes) + data
    return body + struct.pack("<I", zlib.crc32(body))


GOOD = (record("Alpha", VENDOR, 0x07, b"alpha") + record("Beta", VENDOR, 0x03, b"\x01\x02\x03")
        + record("Gamma", OTHER, 0x02, b"g"))
BETA_DATA = GOOD.index(b"\x01\x02\x03")

FILES = {
    "good.dmp": GOOD,
    "crc.dmp": GOOD[:BETA_DATA] + b"\x09" + GOOD[BETA_DATA + 1:],
    "appended.dmp": GOOD + b"\x00",
    "truncated.dmp": GOOD[:-1],
    # 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits.
    "wrap.dmp": record("Alpha", VENDOR, 0x07, b"alpha") + record("W", VENDOR, 0x07, b"", 0xFFFFFFF0, 0x20),
    "oversize.dmp": record("Huge", VENDOR, 0x07, b"x", data_size=0x7FFFFFFF),
    # Five name bytes: the sixth is counted as data.
    "odd.dmp": record("Od", VENDOR, 0x07, b"", name_size=5, data_size=1),
    # "NoNul" without its terminator; the data size takes up the two bytes.
    "unterminated.dmp": record("", VENDOR, 0x07, b"\x00\x00", name_bytes="NoNul".encode("utf-16-le")),
    "faults.dmp": (record("Locked", VENDOR, 0x03, b"1") + record("Fine", VENDOR, 0x03, b"2")
                   + record("Signed", VENDOR, 0x03, b"3") + record("Broken", VENDOR, 0x03, b"4")),
}

for name, content in FILES.items():
    with open(f"{sys.argv[1]}/{name}", "wb") as out:
        out.write(content)
