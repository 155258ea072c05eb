#!/bin/sh
# The host tool: text to a file and back, the short form, and errors on standard
# error with a non-zero exit for malformed text and malformed files.
#   tool_test.sh DEVPATH_TOOL CORPUS_DIR
set -u
TOOL=$1
CORPUS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILED=0
fail() { echo "FAIL: $*"; FAILED=1; }

TEXT='PciRoot(0x0)/Pci(0x1,0x1)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,12345678-1234-5678-9ABC-DEF012345678,0x800,0x100000)/\EFI\BOOT\BOOTAA64.EFI'
"$TOOL" from-text "$TEXT" "$WORK/path.bin" || fail "from-text of a boot option"
[ "$("$TOOL" to-text "$WORK/path.bin")" = "$TEXT" ] || fail "to-text does not give the text back"
SHORT='PciRoot(0x0)/Pci(0x1,0x1)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,12345678-1234-5678-9ABC-DEF012345678)/\EFI\BOOT\BOOTAA64.EFI'
[ "$("$TOOL" to-text "$WORK/path.bin" --display-only)" = "$SHORT" ] || fail "display-only text"
"$TOOL" from-text 'UsbClass(0x1,0x2,0x8,0x6,0x50)' "$WORK/usb.bin" || fail "from-text of a USB class"
[ "$("$TOOL" to-text "$WORK/usb.bin" --shortcuts)" = 'UsbMassStorage(0x1,0x2,0x6,0x50)' ] || fail "shortcut text"

if "$TOOL" from-text 'Pci(0x1' "$WORK/bad.bin" 2>"$WORK/err"; then fail "malformed text accepted"; fi
[ -s "$WORK/err" ] || fail "no message for malformed text"
[ -e "$WORK/bad.bin" ] && fail "malformed text wrote a file"

printf '\001\001\006\000\000\001' > "$WORK/no-end.bin"
if "$TOOL" to-text "$WORK/no-end.bin" >"$WORK/out" 2>"$WORK/err"; then fail "path without an end node accepted"; fi
[ "$(cat "$WORK/out")" = 'Pci(0x1,0x0)/Malformed(0x6)' ] || fail "marker of a malformed path"
[ -s "$WORK/err" ] || fail "no message for a malformed path"
if "$TOOL" to-text "$WORK/missing.bin" 2>/dev/null; then fail "missing file accepted"; fi

# Every binary seed of the fuzz corpus is a well-formed path.
for SEED in "$CORPUS"/bin-*; do
  "$TOOL" to-text "$SEED" >/dev/null || fail "seed $SEED"
done
exit $FAILED
