#!/usr/bin/env python3
"""Writes the seeds of the save-file fuzz target: save files laid out from the
record format with a standard CRC-32, independent of the reader under test.
    make_corpus.py CORPUS_DIR"""
import struct
import sys
import uuid
import zlib

GLOBAL = uuid.UUID("8BE4DF61-93CA-11D2-AA0D-00E098032B8C")
OTHER = uuid.UUID("158DEF5A-F656-419C-B027-7A3192C079D2")


def record(name, guid, attributes, data):
    name_bytes = (name + "\0").encode("utf-16-le")
    body = struct.pack("<II", len(name_bytes), len(data)) + name_bytes + guid.bytes_le
    body += struct.pack("<I", attributes) + data
    return body + struct.pack("<I", zlib.crc32(body))


SEEDS = {
    "one.bin": record("BootOrder", GLOBAL, 7, b"\x01\x00\x02\x00"),
    "two.bin": record("Lang", GLOBAL, 3, b"eng") + record("path", OTHER, 2, "fs0:\\\0".encode("utf-16-le")),
    "empty-data.bin": record("E", GLOBAL, 6, b""),
    "long.bin": record("N" * 200, OTHER, 7, bytes(range(256)) * 2),
}

for name, content in SEEDS.items():
    with open(f"{sys.argv[1]}/{name}", "wb") as out:
        out.write(content)
