#!/usr/bin/env python3
"""loadpcirom in uefi-host on option ROM files made here around real driver
images: exactly the startable images of a multi-image ROM are loaded (their
file-path nodes name them), compressed ones through an independent writer of
the compression format; damaged ROMs get their message and load nothing; and
controllers are connected afterwards unless -nc is given.
    option_rom_loads.py UEFI_HOST SHELL_IMAGE DRIVER FAILING_DRIVER
DRIVER is a boot-service driver that starts; FAILING_DRIVER one whose start
fails when it is loaded from memory."""

import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import lz_huffman  # noqa: E402
import option_rom  # noqa: E402

UEFI_HOST, SHELL, DRIVER, FAILING = sys.argv[1:5]
failures = []
checks = [0]


def check(condition, what):
    checks[0] += 1
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def read(path):
    with open(path, "rb") as stream:
        return stream.read()


driver = read(DRIVER)
good = option_rom.efi_image(driver)
ROMS = {
    # 0 starts, 1 is legacy code, 2 is compressed, 3 an application, 4 a
    # driver in an unknown compression, 5 is the last, 6 is never looked at.
    "multi.rom": good + option_rom.legacy_image()
    + option_rom.efi_image(lz_huffman.compress(driver), compression=1) + option_rom.efi_image(driver, subsystem=10)
    + option_rom.efi_image(driver, compression=2) + option_rom.efi_image(driver, last=True) + good,
    "second.rom": good + b"\xFF" * 512,
    "zero.rom": option_rom.with_length(good, 0),
    "cut.rom": good[:0x19],
    "short.rom": good[:len(good) - 512],
    "outside.rom": option_rom.with_pcir_offset(good, 0xFFFC),
    "stream.rom": option_rom.efi_image(b"\x10\x00\x00\x00\x00\x10\x00\x00" + bytes(16), compression=1, last=True),
    "garbage.rom": option_rom.efi_image(b"not an image at all", last=True),
    "fails.rom": option_rom.efi_image(read(FAILING), last=True),
    "wa.rom": good,
    "wb.rom": good,
}

with tempfile.TemporaryDirectory(prefix="option-rom-loads-") as work:
    volume = os.path.join(work, "volume")
    os.makedirs(os.path.join(volume, "sub"))
    for name, data in ROMS.items():
        with open(os.path.join(volume, name), "wb") as out:
            out.write(data)
    lines = ["fs0:"] + ["loadpcirom -nc " + name for name in ROMS if not name.startswith("w")] + [
        "loadpcirom -nc w*.rom", "loadpcirom -nc nosuch.rom", "loadpcirom -nc sub", "loadpcirom",
        "loadpcirom -x multi.rom", "dh -p LoadedImage", "devtree", "disconnect -r", "devtree",
        "loadpcirom -nc garbage.rom", "devtree", "loadpcirom garbage.rom", "devtree"]
    with open(os.path.join(volume, "run.nsh"), "w") as script:
        script.write("\r\n".join(line + "\r\necho %lasterror%" for line in lines) + "\r\n")
    transcript = os.path.join(work, "transcript")
    subprocess.run([UEFI_HOST, "--fs", volume, "--transcript", transcript, SHELL, "-nostartup", "-noversion",
                    "-exit", "fs0:\\run.nsh"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=False)
    with open(transcript, encoding="utf-8") as log:
        shown = log.read().replace("\r\n", "\n")

# Each command with what it printed and the status it left, in order.
runs = re.findall(r"^FS0:\\> (.*)\n((?:(?!FS0:\\> ).*\n)*?)FS0:\\> echo %lasterror%\n(0x[0-9A-F]+)\n", shown, re.M)
said = {}
for command, output, status in runs:
    said.setdefault(command, []).append((output, status))


def expect(command, output, status, run=0):
    got = said.get(command, [])
    got = got[run] if run < len(got) else (None, None)
    check(got == (output, status), "%s: wanted %r %s, got %r %s" % (command, output, status, got[0], got[1]))


expect("loadpcirom -nc multi.rom", "Image 'multi.rom' load result: Success\n", "0x0")
expect("loadpcirom -nc second.rom", "loadpcirom: File 'second.rom' Image 1 is corrupt.\n"
       "Image 'second.rom' load result: Success\n", "0x0")
for name in ("zero.rom", "cut.rom", "short.rom", "outside.rom"):
    expect("loadpcirom -nc " + name, "loadpcirom: File '%s' Image 0 is corrupt.\n"
           "Image '%s' load result: Not Found\n" % (name, name), "0x0")
expect("loadpcirom -nc stream.rom", "Image 'stream.rom' load result: Not Found\n", "0x0")
expect("loadpcirom -nc garbage.rom", "loadpcirom: File 'garbage.rom' Image 0 unable to load.\n"
       "Image 'garbage.rom' load result: Not Found\n", "0x0")
expect("loadpcirom -nc fails.rom", "loadpcirom: File 'fails.rom' Image 0 unable to start.\n"
       "Image 'fails.rom' load result: Not Found\n", "0x0")
expect("loadpcirom -nc w*.rom", "Image 'wa.rom' load result: Success\nImage 'wb.rom' load result: Success\n", "0x0")
expect("loadpcirom -nc nosuch.rom", "loadpcirom: Cannot open file - 'nosuch.rom'\n", "0xF")
expect("loadpcirom -nc sub", "loadpcirom: Directories are not permitted - 'FS0:\\sub'\n", "0x2")
expect("loadpcirom", "loadpcirom: Too few arguments.\n", "0x2")
expect("loadpcirom -x multi.rom", "loadpcirom: Unknown flag - '-x'\n", "0x2")

images = re.findall(r"LoadedImage\(([^()]*\.rom\[\d+\])\)", said.get("dh -p LoadedImage", [("", "")])[0][0])
check(images == ["multi.rom[0]", "multi.rom[2]", "multi.rom[5]", "second.rom[0]", "wa.rom[0]", "wb.rom[0]"],
      "the images loaded are %s" % images)

# disconnect -r takes every driver off its controllers; only loadpcirom
# without -nc connects them again.
# The children made again take new handle numbers.
trees = [re.sub(r"Ctrl\[[0-9A-F]+\]", "Ctrl", output) for output, _ in said.get("devtree", [])]
check(len(trees) == 4 and trees[1] != trees[0] and trees[2] == trees[1] and trees[3] == trees[0],
      "devtree before, after disconnect -r, after -nc, after a plain loadpcirom: %r" % trees)

print("%d passed, %d failed" % (checks[0] - len(failures), len(failures)))
sys.exit(1 if failures else 0)
