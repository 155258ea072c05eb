#!/usr/bin/env python3
"""eficompress, efidecompress and comp in uefi-host, checked from outside:
round trips of the files that matter, the header and the trailing byte of
each stream, an independent reader (lz_huffman) extracting what eficompress
wrote and efidecompress expanding what an independent writer made, comp's
offsets against the host's cmp, and dblk's dump against the disk image and
its report of a block that cannot be read.
    codec_interop.py UEFI_HOST SHELL_IMAGE"""

import os
import random
import re
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import lz_huffman  # noqa: E402

UEFI_HOST, SHELL = sys.argv[1], sys.argv[2]
failures = []
checks = [0]


def check(condition, what):
    checks[0] += 1
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def text(size):
    words = [b"firmware ", b"shell ", b"the ", b"protocol ", b"handle ", b"boot\r\n", b"a ", b"of "]
    generator = random.Random(7)
    out = bytearray()
    while len(out) < size:
        out += generator.choice(words)
    return bytes(out[:size])


generator = random.Random(18)
ROUND_TRIPS = {
    "empty.bin": b"",
    "tiny.bin": b"A",
    "window.bin": generator.randbytes(8192),
    "random.bin": generator.randbytes(1 << 20),
    "zeros.bin": bytes(1 << 20),
    "text.txt": text(300000),
}
# The independent writer is slow: smaller inputs, each shape once.
FOREIGN = {
    "p_empty.bin": b"",
    "p_tiny.bin": b"Z",
    "p_zeros.bin": bytes(70000),
    "p_text.txt": text(60000),
    "p_random.bin": generator.randbytes(9000),
}
base = generator.randbytes(5000)
changed = bytearray(base)
for at in (0, 1, 2, 100, 101, 4095, 4096, 4999):
    changed[at] ^= 0x5A
COMPARED = {"c1.bin": base, "c2.bin": bytes(changed), "c3.bin": base + bytes(16)}

with tempfile.TemporaryDirectory(prefix="codec-interop-") as work:
    volume = os.path.join(work, "volume")
    os.mkdir(volume)
    for name, data in list(ROUND_TRIPS.items()) + list(COMPARED.items()):
        with open(os.path.join(volume, name), "wb") as out:
            out.write(data)
    for name, data in FOREIGN.items():
        with open(os.path.join(volume, name + ".cmp"), "wb") as out:
            out.write(lz_huffman.compress(data))
    disk = os.path.join(work, "disk.img")
    with open(disk, "wb") as out:
        out.write(generator.randbytes(64 * 512))

    lines = ["fs0:"]
    for name in ROUND_TRIPS:
        lines += ["eficompress %s %s.cmp" % (name, name), "efidecompress %s.cmp %s.out" % (name, name),
                  "comp %s %s.out" % (name, name)]
    for name in FOREIGN:
        lines.append("efidecompress %s.cmp %s" % (name, name))
    lines += ["comp -n all -s 1 c1.bin c2.bin", "comp c1.bin c3.bin", "dblk blk2 0 10", "dblk blk2 3F 1",
              "dblk blk2 30 1", "echo %lasterror%"]
    with open(os.path.join(volume, "run.nsh"), "w") as script:
        script.write("\r\n".join(lines) + "\r\n")
    transcript = os.path.join(work, "transcript")
    # Block 0x30 of the disk cannot be read.
    subprocess.run([UEFI_HOST, "--fs", volume, "--disk", disk + ",bad=48", "--transcript", transcript, SHELL,
                    "-nostartup", "-noversion", "-exit", "fs0:\\run.nsh"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600, check=False)
    with open(transcript, encoding="utf-8") as log:
        shown = log.read().replace("\r\n", "\n")
    sections = re.split(r"^FS0:\\> ", shown, flags=re.M)
    said = {section.split("\n", 1)[0]: section.split("\n", 1)[1] if "\n" in section else "" for section in sections}

    for name, data in ROUND_TRIPS.items():
        check(said.get("comp %s %s.out" % (name, name)) == "[no differences encountered]\n",
              "%s: comp of the round trip says %r" % (name, said.get("comp %s %s.out" % (name, name))))
        with open(os.path.join(volume, name + ".cmp"), "rb") as stream_file:
            stream = stream_file.read()
        compressed, original = struct.unpack_from("<II", stream)
        check(compressed + 8 == len(stream) and original == len(data) and stream[-1] == 0,
              "%s: header %d/%d, %d bytes, last byte %d" % (name, compressed, original, len(stream), stream[-1]))
        try:
            check(lz_huffman.decompress(stream) == data, "%s: the independent reader reads other bytes" % name)
        except lz_huffman.FormatError as error:
            check(False, "%s: the independent reader refuses the stream: %s" % (name, error))
    for name, data in FOREIGN.items():
        with open(os.path.join(volume, name), "rb") as expanded:
            check(expanded.read() == data, "%s: efidecompress of the independent stream differs" % name)

    # comp reports where each run of differing bytes starts, counted from 1
    # as cmp counts.
    listing = subprocess.run(["cmp", "-l", os.path.join(volume, "c1.bin"), os.path.join(volume, "c2.bin")],
                             capture_output=True, text=True, check=False).stdout.split()
    differing = {int(offset) for offset in listing[0::3]}
    starts = sorted(offset for offset in differing if offset - 1 not in differing)
    reported = [int(at, 16) for at in re.findall(r"File1: c1\.bin\n  ([0-9A-F]{8}):",
                                                  said.get("comp -n all -s 1 c1.bin c2.bin", ""))]
    check(reported == starts, "comp starts %s, cmp runs start at %s" % (reported, starts))
    tail = said.get("comp c1.bin c3.bin", "")
    check("  %08X: <EOF>" % (len(base) + 1) in tail and "[difference(s) encountered]" in tail,
          "comp of a file and itself with zeros after it: %r" % tail)

    with open(disk, "rb") as image:
        blocks = image.read()
    for command, lba, count in (("dblk blk2 0 10", 0, 16), ("dblk blk2 3F 1", 0x3F, 1)):
        dump = said.get(command, "")
        dumped = bytes(int(byte, 16) for line in re.findall(r"^  [0-9A-F]{8}: (.{47})", dump, flags=re.M)
                       for byte in line.replace("-", " ").split())
        check(dumped == blocks[lba * 512:(lba + count) * 512], "%s dumps other bytes than the image" % command)

check(said.get("dblk blk2 30 1") == "dblk: Read file error - 'BlockIo'\n"
      and said.get("echo %lasterror%") == "0x7\n",
      "dblk of an unreadable block: %r, status %r" % (said.get("dblk blk2 30 1"), said.get("echo %lasterror%")))

print("%d passed, %d failed" % (checks[0] - len(failures), len(failures)))
sys.exit(1 if failures else 0)
