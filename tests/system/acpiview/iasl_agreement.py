#!/usr/bin/env python3
"""acpiview against an independent ACPI compiler: iasl's table templates are
compiled, installed on uefi-host and shown by acpiview; iasl disassembles the
bytes acpiview saw (dumped with -d), and every field acpiview prints must
meet a field of iasl's with the same value, in the same order. A second pass
fills every field that does not steer the layout with bytes that tell their
offset, so a field read from the wrong place shows as a wrong value. Then a
checksum byte is spoiled and both tools must give the same verdict on every
table.

The names that differ, the fields only one tool shows and the places where
iasl's layout is not the table's are tables in iasl_fields.py: a field
missing from them fails the check, as does any value that differs.

Usage: iasl_agreement.py UEFI_HOST SHELL_EFI"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

# The helper module is imported from the source tree, which stays free of caches.
sys.dont_write_bytecode = True
from iasl_fields import (IASL_LAYOUT, ONE_SIDED, SAME_FIELD, STEERING, TEMPLATE_FIXES, acpiview_fields, align,  # noqa: E402
                         iasl_checksum_ok, iasl_fields, values_agree)

# The tables acpiview decodes, by signature.
TABLES = ["AEST", "APMT", "BGRT", "DBG2", "DSDT", "ERST", "FACS", "FACP", "GTDT", "HMAT", "IORT", "APIC", "MCFG",
          "PCCT", "PPTT", "RSDP", "SLIT", "SPCR", "SRAT", "SSDT", "XSDT"]
# uefi-host makes these itself for the tables it is given.
ROOT_TABLES = ["RSDP", "XSDT"]
ACPI_TABLES_BASE = 0x30000000


def run(command, cwd=None):
    return subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace")


def iasl(*arguments, cwd):
    result = run(["iasl", "-vs"] + list(arguments), cwd=cwd)
    return result.returncode == 0, result.stdout


def make_templates(work):
    """The compiled template of every table iasl has one for, as signature
    to AML bytes, and the signatures it has none for."""
    folder = os.path.join(work, "templates")
    os.makedirs(folder)
    compiled, missing = {}, []
    for signature in TABLES:
        made, _ = iasl("-T", signature, cwd=folder)
        source = os.path.join(folder, signature.lower() + ".asl")
        if not made or not os.path.exists(source):
            missing.append(signature)
            continue
        apply_fixes(signature, source)
        if signature == "SLIT":
            keep_localities(source, SLIT_LOCALITIES)
        built, output = iasl(source, cwd=folder)
        if not built:
            raise SystemExit("iasl could not compile its own %s template:\n%s" % (signature, output))
        with open(os.path.join(folder, signature.lower() + ".aml"), "rb") as aml:
            compiled[signature] = aml.read()
    return compiled, missing


def apply_fixes(signature, source):
    with open(source, encoding="utf-8") as template:
        text = template.read()
    for (table, label), (value, _) in TEMPLATE_FIXES.items():
        if table == signature:
            text = re.sub(r"^(\[\d+\]\s+%s : ).*$" % re.escape(label), lambda match: match.group(1) + value, text,
                          flags=re.M)
    with open(source, "w", encoding="utf-8") as template:
        template.write(text)


# acpiview prints the distance matrix only below 16 localities, and iasl's
# template has 20: the check keeps the first few.
SLIT_LOCALITIES = 4


def keep_localities(source, count):
    """The SLIT template cut to its first count localities."""
    with open(source, encoding="utf-8") as template:
        lines = template.read().split("\n")
    kept, index = [], 0
    while index < len(lines):
        row = re.match(r"^\[\d+\](\s+Locality\s+(\d+) : )(.*)$", lines[index])
        if not row:
            kept.append(re.sub(r"^(\[\d+\]\s+Localities : ).*$", lambda match: "%s%016X" % (match.group(1), count),
                               lines[index]))
            index += 1
            continue
        distances = row.group(3).rstrip("\\").split()
        while lines[index].rstrip().endswith("\\"):
            index += 1
            distances += lines[index].rstrip("\\").split()
        index += 1
        if int(row.group(2)) < count:
            kept.append("[%04d]%s%s" % (count, row.group(1), " ".join(distances[:count])))
    with open(source, "w", encoding="utf-8") as template:
        template.write("\n".join(kept))


def disassemble(data, name, work):
    """iasl's disassembly of one table's bytes."""
    folder = os.path.join(work, "disassembly")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".aml")
    with open(path, "wb") as binary:
        binary.write(data)
    done, output = iasl("-d", path, cwd=folder)
    listing = os.path.join(folder, name + ".dsl")
    if not done or not os.path.exists(listing):
        return None
    with open(listing, encoding="utf-8", errors="replace") as text:
        return text.read()


def shell_run(uefi_host, shell, volume, acpi_option, commands, work):
    """The transcript of the commands typed on FS0, split per command."""
    keys = "fs0:{enter}" + "".join(command + "{enter}" for command in commands)
    transcript = os.path.join(work, "transcript")
    result = subprocess.run(["timeout", "300", uefi_host, "--fs", volume] + acpi_option +
                            ["--screen", "200x50", "--keys", keys, "--transcript", transcript, shell,
                             "-nostartup", "-noversion"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    # 125: the keys ran out with the shell waiting for more, as planned.
    if result.returncode != 125:
        raise SystemExit("uefi-host ended with %d: %s" % (result.returncode, result.stderr))
    with open(transcript, encoding="utf-8", errors="replace") as text:
        output = text.read().replace("\r", "")
    parts = re.split(r"^FS0:\\> ", output, flags=re.M)[1:]
    replies = {}
    for part in parts:
        command, _, reply = part.partition("\n")
        replies[command] = reply
    return replies


def fill_offsets(data, signature, fields):
    """Data with every field that does not steer the layout filled with
    bytes that tell their offset: (offset mod 251) + 1, so no two nearby
    bytes are alike and none is zero. The checksum is made good again."""
    filled = bytearray(data)
    for field in fields:
        if STEERING.search(field.label) or field.text.startswith('"') or field.offset + field.length > len(data):
            continue
        if field.offset < 36 and signature not in ("FACS", "RSDP"):
            continue
        for offset in range(field.offset, field.offset + field.length):
            filled[offset] = offset % 251 + 1
    if signature != "FACS":
        filled[9] = 0
        filled[9] = (0x100 - sum(filled) % 0x100) % 0x100
    return bytes(filled)


def compare_table(signature, shown, listing, data):
    """Problems found between acpiview's and iasl's view of one table, and
    the fields one of them alone shows."""
    viewed = acpiview_fields(shown)
    decoded = iasl_fields(signature, listing, data)
    if not viewed:
        return ["acpiview printed no fields"], [], 0
    if not decoded:
        return ["iasl decoded no fields"], [], 0
    pairs, viewed_only, decoded_only = align(signature, viewed, decoded)
    problems, listed = [], []
    for field, decoded_field in pairs:
        if not values_agree(field, decoded_field):
            problems.append("%s: acpiview shows %r where iasl has %s = %r at offset %d" %
                            (field.label, field.text, decoded_field.label, decoded_field.text, decoded_field.offset))
    for side, fields in (("acpiview", viewed_only), ("iasl", decoded_only)):
        for field in fields:
            reason = ONE_SIDED.get((signature, side, field.label)) or ONE_SIDED.get((signature, side, "*"))
            where = " at offset %d" % field.offset if side == "iasl" else ""
            if reason is None:
                problems.append("only %s shows %s%s (%r)" % (side, field.label, where, field.text))
            else:
                listed.append("only %s shows %s%s: %s" % (side, field.label, where, reason))
    return problems, listed, len(pairs)


def field_pass(name, uefi_host, shell, tables, work):
    """Installs tables (signature to bytes) and compares every table's
    fields; returns the problems and the one-sided fields found."""
    pass_work = os.path.join(work, name)
    acpi = os.path.join(pass_work, "acpi")
    volume = os.path.join(pass_work, "volume")
    os.makedirs(acpi)
    os.makedirs(volume)
    for signature, data in tables.items():
        if signature not in ROOT_TABLES:
            with open(os.path.join(acpi, signature.lower() + ".aml"), "wb") as table:
                table.write(data)
    signatures = sorted(set(tables) | set(ROOT_TABLES))
    commands = []
    for signature in signatures:
        commands += ["acpiview -s %s" % signature, "acpiview -s %s -d" % signature]
    replies = shell_run(uefi_host, shell, volume, ["--acpi", acpi], commands, pass_work)
    problems, listed, installed, fields = [], [], {}, 0
    for signature in signatures:
        dump = os.path.join(volume, signature + "0000.bin")
        if not os.path.exists(dump):
            problems.append("%s: acpiview -d wrote no dump" % signature)
            continue
        with open(dump, "rb") as binary:
            data = binary.read()
        installed[signature] = data
        if signature == "RSDP":
            found, notes, compared = check_rsdp(replies["acpiview -s RSDP"], data, pass_work)
        else:
            listing = disassemble(data, signature.lower(), pass_work)
            if listing is None:
                problems.append("%s: iasl cannot disassemble the installed table" % signature)
                continue
            found, notes, compared = compare_table(signature, replies["acpiview -s %s" % signature], listing, data)
        problems += ["%s: %s" % (signature, problem) for problem in found]
        listed += ["%s: %s" % (signature, note) for note in notes]
        fields += compared
    return problems, listed, installed, table_addresses(replies, installed), fields


def check_rsdp(shown, data, work):
    """iasl cannot disassemble a lone RSDP, but compiles one: acpiview's
    values put into iasl's own RSDP template must compile to the bytes
    acpiview read."""
    folder = os.path.join(work, "rsdp")
    os.makedirs(folder)
    iasl("-T", "RSDP", cwd=folder)
    with open(os.path.join(folder, "rsdp.asl"), encoding="utf-8") as template:
        source = template.read()
    viewed = {field.label: field for field in acpiview_fields(shown)}
    problems, used = [], set()

    def fill(match):
        label = match.group(2).strip()
        mapped = next((view for view, decoded in SAME_FIELD.get("RSDP", []) if decoded == label), label)
        field = viewed.get(mapped)
        if field is None:
            problems.append("acpiview shows no %s" % label)
            return match.group(0)
        used.add(mapped)
        width = int(match.group(1))
        if match.group(3).startswith('"'):
            return '%s "%s"' % (match.group(0)[:match.start(3) - match.start(0)], field.text.ljust(width))
        value = field.number()
        if value is None:
            problems.append("%s: acpiview shows %r, not a number" % (label, field.text))
            return match.group(0)
        return "%s %0*X" % (match.group(0)[:match.start(3) - match.start(0)], 2 * width, value)

    filled = re.sub(r"^\[(\d+)\]\s+([^:]+):\s*(\S.*)$", fill, source, flags=re.M)
    for label in sorted(set(viewed) - used):
        problems.append("only acpiview shows %s" % label)
    with open(os.path.join(folder, "rsdp.asl"), "w", encoding="utf-8") as rebuilt:
        rebuilt.write(filled)
    built, output = iasl("rsdp.asl", cwd=folder)
    if not built:
        return problems + ["iasl rejects acpiview's values:\n" + output], [], 0
    with open(os.path.join(folder, "rsdp.aml"), "rb") as aml:
        compiled = aml.read()
    if compiled != data:
        problems.append("acpiview's values compile to %s, not to the installed %s" % (compiled.hex(), data.hex()))
    # iasl computes both checksums itself, so acpiview's are held against the bytes.
    for label, offset in (("Checksum", 8), ("Extended Checksum", 32)):
        if label in viewed and viewed[label].number() != data[offset]:
            problems.append("%s: acpiview shows %s, the table has 0x%02X" % (label, viewed[label].text, data[offset]))
    return problems, [], len(used)


def checksum_pass(uefi_host, shell, installed, addresses, work):
    """The installed tables once more, as exact bytes with two checksums
    spoiled; acpiview's verdict on every table must be iasl's."""
    pass_work = os.path.join(work, "checksums")
    volume = os.path.join(pass_work, "volume")
    os.makedirs(volume)
    spoiled = {"SPCR", "DSDT"}
    image = bytearray(max(address + len(installed[name]) for name, address in addresses.items()) - ACPI_TABLES_BASE)
    for name, address in addresses.items():
        data = bytearray(installed[name])
        if name in spoiled:
            data[9] ^= 0x5A
        image[address - ACPI_TABLES_BASE:address - ACPI_TABLES_BASE + len(data)] = data
        installed[name] = bytes(data)
    raw = os.path.join(pass_work, "tables.bin")
    with open(raw, "wb") as tables:
        tables.write(image)
    replies = shell_run(uefi_host, shell, volume, ["--acpi-raw", raw], ["acpiview"], pass_work)
    verdicts = {}
    for section in re.split(r"^ -+ (?=\S{4} Table -+ $)", replies["acpiview"], flags=re.M)[1:]:
        verdict = re.search(r"^Table Checksum : (OK|FAILED)", section, re.M)
        if verdict:
            verdicts[section[:4]] = verdict.group(1)
    problems = []
    for name in sorted(addresses):
        if name in ("RSDP", "FACS"):
            continue
        listing = disassemble(installed[name], name.lower() + "-checked", pass_work)
        expected = iasl_checksum_ok(listing) if listing else None
        if expected is None:
            problems.append("%s: iasl gives no checksum verdict" % name)
        elif name not in verdicts:
            problems.append("%s: acpiview gives no checksum verdict" % name)
        elif (verdicts[name] == "OK") != expected:
            problems.append("%s: acpiview says %s, iasl says %s" % (name, verdicts[name], "OK" if expected else "bad"))
    for name in spoiled:
        if verdicts.get(name) != "FAILED":
            problems.append("%s: the spoiled checksum was not found" % name)
    return problems


def table_addresses(replies, installed):
    """Where uefi-host put each table, as acpiview reports it; the FACS,
    for which it reports none, where the FADT points."""
    addresses = {}
    for name in installed:
        match = re.search(r"^Address  : 0x([0-9A-F]+)$", replies.get("acpiview -s %s" % name, ""), re.M)
        if match:
            addresses[name] = int(match.group(1), 16)
    if "FACS" in installed and "FACP" in installed:
        addresses["FACS"] = int.from_bytes(installed["FACP"][132:140], "little")
    return addresses


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    uefi_host, shell = sys.argv[1:]
    if shutil.which("iasl") is None:
        print("FAILED: iasl, the independent ACPI compiler this check compares acpiview with, is not installed "
              "(Debian package acpica-tools; tools/install-deps installs it)")
        return 1
    with tempfile.TemporaryDirectory(prefix="acpiview-iasl-") as work:
        templates, missing = make_templates(work)
        problems, listed = [], []
        first, notes, installed, addresses, fields = field_pass("templates", uefi_host, shell, templates, work)
        problems += first
        listed += notes
        filled = {}
        for signature, data in templates.items():
            listing = disassemble(data, signature.lower() + "-template", work) if signature not in ROOT_TABLES else None
            filled[signature] = fill_offsets(data, signature, iasl_fields(signature, listing, data)) if listing else data
        second, _, _, _, _ = field_pass("offsets", uefi_host, shell, filled, work)
        problems += ["with offset-telling values: " + problem for problem in second]
        problems += checksum_pass(uefi_host, shell, installed, addresses, work)
    for signature in missing:
        print("not compared: iasl %s makes no %s template" % (iasl_version(), signature))
    print("SLIT: the template is cut to its first %d localities, for acpiview prints the matrix only below 16" %
          SLIT_LOCALITIES)
    for (signature, label), (value, why) in sorted(TEMPLATE_FIXES.items()):
        print("%s: the template's %s is compiled as %s: %s" % (signature, label, value, why))
    for key, (_, why) in sorted(IASL_LAYOUT.items()):
        print("%s: iasl's %s is taken as %s: %s" % (key[0], key[1], "moved" if isinstance(IASL_LAYOUT[key][0], int) else "split", why))
    for note in sorted(set(listed)):
        print(note)
    for problem in problems:
        print("FAILED: " + problem)
    print("%d table(s), %d field(s) compared, %d problem(s)" % (len(templates), fields, len(problems)))
    return 1 if problems else 0


def iasl_version():
    match = re.search(r"version (\d+)", run(["iasl", "-v"]).stdout)
    return match.group(1) if match else "(unknown version)"


if __name__ == "__main__":
    sys.exit(main())
