"""The target cases: files on the boot disk, then steps. A file's source is a
fixture beside this file, "image:NAME" (an image of the build under test) or
its bytes. "esp": True starts from the files of the disk that `make esp`
ships and adds the case's own; "esp": "portico" from those of
`make esp BOOT=portico`. "bootargs" puts a U-Boot boot script on the
disk that starts the shell (or the file "start" names) with that text as its
load options and powers off when it returns; "drivers" lists files of driver
images the script starts first, in order.

Steps: ("expect", TEXT) waits for TEXT after the previous match (terminal
sequences are not part of the text); ("send", KEYS) types; ("refute", TEXT)
fails when TEXT was shown so far; ("ended", "") waits for QEMU to end by
itself; ("file", (NAME, BYTES or "image:NAME")) compares a file on the disk,
None meaning absent; ("folder", (NAME, [ENTRIES])) compares a folder's names;
("disk-bytes", (OFFSET, BYTES)) compares the raw disk's bytes at OFFSET;
("screen", [ROWS]) compares the rows a terminal shows up to its cursor's row
with ROWS (trailing blanks dropped), for the output read so far;
("display", {ROW: TEXT, "cursor": (ROW, COLUMN)}) waits until the whole
screen a terminal shows has those rows (1-based, trailing blanks dropped),
every other row blank and the cursor there, for a full-screen image whose
output comes in pieces;
("check", FUNCTION) calls FUNCTION(read), where read(NAME) gives a file's
bytes or None, and fails with what it answers unless that is None.

"differential": True also runs the keys of the case on uefi-host, over the
same files on a U-Boot-like volume, and wants the same transcript
(host_twin.py says what is made alike first).
"""

import importlib
import pkgutil

# Each group keeps its cases in a module of its own here; the run takes them
# in module-name order.
CASES = []
for _module in sorted(info.name for info in pkgutil.iter_modules(__path__)):
    if _module != "common":
        CASES += importlib.import_module("." + _module, __name__).CASES
