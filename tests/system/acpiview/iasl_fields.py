"""The fields of a table as acpiview prints them and as iasl disassembles
them, the pairing of the two lists, and the tables of names that differ and
of fields only one tool shows."""

import re

# Labels of the same field under different names: (signature or "*", the
# pattern of acpiview's label, the pattern of iasl's). Labels equal once
# case, spaces and punctuation are dropped need no row.
SAME_FIELD = {
    "*": [
        ("Length", "Table Length"),
        ("Creator ID", "Asl Compiler ID"),
        ("Creator Revision", "Asl Compiler Revision"),
        ("Address Space ID", "Space ID"),
        ("Register Bit Width", "Bit Width"),
        ("Register Bit Offset", "Bit Offset"),
        ("Access Size", "Encoded Access Width"),
        ("Type", "Structure Type"),
    ],
    "APIC": [
        ("Local Interrupt Controller Address", "Local Apic Address"),
        ("ACPI Processor UID", "(Processor ID|Processor UID)"),
        ("APIC ID", "Local Apic ID"),
        ("I/O APIC ID", "I/O Apic ID"),
        ("I/O APIC Address", "Address"),
        ("Global System Interrupt Base", "Interrupt"),
        ("Source", "Source Irq"),
        ("Global System Interrupt", "Interrupt"),
        ("X2APIC ID", "Processor x2Apic ID"),
        ("Local x2APIC LINT#", "Interrupt Input LINT"),
        ("CPU Interface Number", "CPU Interface Number"),
        ("Parking Protocol Version", "Parking Protocol Version"),
        ("Performance Interrupt GSIV", "Performance Interrupt"),
        ("Physical Base Address", "Base Address"),
        ("GICV", "Virtual GIC Base Address"),
        ("GICH", "Hypervisor GIC Base Address"),
        ("VGIC Maintenance interrupt", "Virtual GIC Interrupt"),
        ("GICR Base Address", "Redistributor Base Address"),
        ("MPIDR", "ARM MPIDR"),
        ("Processor Power Efficiency Class", "Efficiency Class"),
        ("GIC ID", "Local GIC Hardware ID"),
        ("System Vector Base", "Interrupt Base"),
        ("GIC Version", "Version"),
        ("Discovery Range Base Address", "Base Address"),
        ("Discovery Range Length", "Length"),
        ("GIC ITS ID", "Translation ID"),
    ],
    "DBG2": [
        ("OffsetDbgDeviceInfo", "Info Offset"),
        ("NumberDbgDeviceInfo", "Info Count"),
        ("Generic Address Registers Count", "Register Count"),
        ("NameSpace String Length", "Namepath Length"),
        ("NameSpace String Offset", "Namepath Offset"),
        ("Base Address Register Offset", "Base Address Offset"),
        ("Address Size Offset", "Address Size Offset"),
        ("NameSpace String", "Namepath"),
        (r"Base Address Register\[\d+\]", "Base Address Register"),
        (r"Address Size\[\d+\]", "Address Size"),
    ],
    "ERST": [
        ("Serialization Header Size", "Serialization Header Length"),
        ("Instruction Entry Count", "Instruction Count"),
        ("Serialization Action", "Action"),
        ("Mask", "Mask"),
    ],
    "FACP": [
        ("FIRMWARE_CTRL", "FACS Address"),
        ("DSDT", "DSDT Address"),
        ("Reserved", "Model"),
        ("Preferred_PM_Profile", "PM Profile"),
        ("SCI_INT", "SCI Interrupt"),
        ("SMI_CMD", "SMI Command Port"),
        ("ACPI_ENABLE", "ACPI Enable Value"),
        ("ACPI_DISABLE", "ACPI Disable Value"),
        ("S4BIOS_REQ", "S4BIOS Command"),
        ("PSTATE_CNT", "P-State Control"),
        ("PM1a_EVT_BLK", "PM1A Event Block Address"),
        ("PM1b_EVT_BLK", "PM1B Event Block Address"),
        ("PM1a_CNT_BLK", "PM1A Control Block Address"),
        ("PM1b_CNT_BLK", "PM1B Control Block Address"),
        ("PM2_CNT_BLK", "PM2 Control Block Address"),
        ("PM_TMR_BLK", "PM Timer Block Address"),
        ("GPE0_BLK", "GPE0 Block Address"),
        ("GPE1_BLK", "GPE1 Block Address"),
        ("PM1_EVT_LEN", "PM1 Event Block Length"),
        ("PM1_CNT_LEN", "PM1 Control Block Length"),
        ("PM2_CNT_LEN", "PM2 Control Block Length"),
        ("PM_TMR_LEN", "PM Timer Block Length"),
        ("GPE0_BLK_LEN", "GPE0 Block Length"),
        ("GPE1_BLK_LEN", "GPE1 Block Length"),
        ("GPE1_BASE", "GPE1 Base Offset"),
        ("CST_CNT", "_CST Support"),
        ("P_LVL2_LAT", "C2 Latency"),
        ("P_LVL3_LAT", "C3 Latency"),
        ("FLUSH_SIZE", "CPU Cache Size"),
        ("FLUSH_STRIDE", "Cache Flush Stride"),
        ("DUTY_OFFSET", "Duty Cycle Offset"),
        ("DUTY_WIDTH", "Duty Cycle Width"),
        ("DAY_ALRM", "RTC Day Alarm Index"),
        ("MON_ALRM", "RTC Month Alarm Index"),
        ("CENTURY", "RTC Century Index"),
        ("IAPC_BOOT_ARCH", "Boot Flags \\(decoded below\\)"),
        ("RESET_VALUE", "Value to cause reset"),
        ("ARM_BOOT_ARCH", "ARM Flags \\(decoded below\\)"),
        ("FADT Minor Version", "FADT Minor Revision"),
        ("X_FIRMWARE_CTRL", "FACS Address"),
        ("X_DSDT", "DSDT Address"),
        ("Hypervisor VendorIdentity", "Hypervisor ID"),
    ],
    "FACS": [
        ("Firmware Waking Vector", "32 Firmware Waking Vector"),
        ("X Firmware Waking Vector", "64 Firmware Waking Vector"),
        ("Flags", "Flags \\(decoded below\\)"),
    ],
    "GTDT": [
        ("CntControlBase Physical Address", "Counter Block Address"),
        ("Secure EL1 timer GSIV", "Secure EL1 Interrupt"),
        ("Secure EL1 timer FLAGS", "EL1 Flags \\(decoded below\\)"),
        ("Non-Secure EL1 timer GSIV", "Non-Secure EL1 Interrupt"),
        ("Non-Secure EL1 timer FLAGS", "NEL1 Flags \\(decoded below\\)"),
        ("Virtual timer GSIV", "Virtual Timer Interrupt"),
        ("Virtual timer FLAGS", "VT Flags \\(decoded below\\)"),
        ("Non-Secure EL2 timer GSIV", "Non-Secure EL2 Interrupt"),
        ("Non-Secure EL2 timer FLAGS", "NEL2 Flags \\(decoded below\\)"),
        ("CntReadBase Physical address", "Counter Read Block Address"),
        ("Platform Timer Count", "Timer Count"),
        ("Platform Timer Offset", "Timer Offset"),
        ("Virtual EL2 Timer GSIV", "Virtual EL2 Timer GSIV"),
        ("Virtual EL2 Timer Flags", "Virtual EL2 Timer Flags"),
        (r"Physical address \(CntCtlBase\)", "Block Address"),
        (r"Physical address \(CntBaseX\)", "Base Address"),
        (r"Physical address \(CntEL0BaseX\)", "EL0 Base Address"),
        ("Platform Timer Count", "Timer Count"),
        ("GT Block Timer Frame Number", "Frame Number"),
        ("GT Block Timer Count", "Timer Count"),
        ("GT Block Timer Offset", "Timer Offset"),
        ("Timer Count", "Timer Count"),
        ("Frame Number", "Frame Number"),
        ("Physical Address CntBaseX", "Base Address"),
        ("Physical Address CntEL0BaseX", "EL0 Base Address"),
        ("Physical Timer GSIV", "Timer Interrupt"),
        ("Physical Timer Flags", "Timer Flags \\(decoded below\\)"),
        ("Virtual Timer GSIV", "Virtual Timer Interrupt"),
        ("Virtual Timer Flags", "Virtual Timer Flags \\(decoded below\\)"),
        ("Common Flags", "Common Flags \\(decoded below\\)"),
        ("RefreshFrame Physical Address", "Refresh Frame Address"),
        ("ControlFrame Physical Address", "Control Frame Address"),
        ("Watchdog Timer GSIV", "Timer Interrupt"),
        ("Watchdog Timer Flags", "Timer Flags \\(decoded below\\)"),
    ],
    "HMAT": [
        ("Proximity Domain for the Attached Initiator", "Attached Initiator Proximity Domain"),
        ("Proximity Domain for the Memory", "Memory Proximity Domain"),
        ("Reserved", "Reserved[1-4]"),
        ("Minimum Transfer Size", "Data Type"),
        ("Number of Initiator Proximity Domains \\(s\\)", "Initiator Proximity Domains #"),
        ("Number of Target Proximity Domains \\(t\\)", "Target Proximity Domains #"),
        ("Entry Base Unit", "Entry Base Unit"),
        ("Memory Side Cache Size", "Memory Side Cache Size"),
        ("Cache Attributes", "Cache Attributes"),
        ("Number of SMBIOS handles \\(n\\)", "SMBIOS Handle #"),
        (r"Initiator Proximity Dom \[\d+\]", "Initiator Proximity Domain List"),
        (r"Target Proximity Dom \[\d+\]", "Target Proximity Domain List"),
        (r"SMBIOS Handles \[\d+\]", "SMBIOS Handle"),
    ],
    "IORT": [
        ("Number of IORT Nodes", "Node Count"),
        ("Offset to Array of IORT Nodes", "Node Offset"),
        ("Identifier", "Reserved"),
        ("Number of ID mappings", "Mapping Count"),
        ("Reference to ID Array", "Mapping Offset"),
        ("Number of ITSs", "ItsCount"),
        (r"GIC ITS Identifier Array \[\d+\]", "Identifiers"),
        ("Cache Coherent", "Cache Coherency"),
        ("Allocation Hints", "Hints \\(decoded below\\)"),
        ("Memory Access Flags", "Memory Flags \\(decoded below\\)"),
        ("Device memory address size limit", "Memory Size Limit"),
        ("Memory access size limit", "Memory Size Limit"),
        ("Device Object Name", "Device Name"),
        ("Number of IDs", "ID Count"),
        ("Output base", "Output Base"),
        ("Output reference", "Output Reference"),
        ("Flags", "Flags \\(decoded below\\)"),
        ("PCI Segment number", "PCI Segment Number"),
        ("Span", "Span"),
        ("Reference to Global Interrupt Array", "Global Interrupt Offset"),
        ("Number of context interrupts", "Context Interrupt Count"),
        ("Reference to Context Interrupt Array", "Context Interrupt Offset"),
        ("Number of PMU Interrupts", "PMU Interrupt Count"),
        ("Reference to PMU Interrupt Array", "PMU Interrupt Offset"),
        ("SMMU_NSgIrpt", "NSgIrpt"),
        ("SMMU_NSgIrpt Flags", "NSgIrpt Flags \\(decoded below\\)"),
        ("SMMU_NSgCfgIrpt", "NSgCfgIrpt"),
        ("SMMU_NSgCfgIrpt Flags", "NSgCfgIrpt Flags \\(decoded below\\)"),
        ("VATOS Address", "VATOS Address"),
        ("Event", "Event GSIV"),
        ("PRI", "PRI GSIV"),
        ("GERR", "GERR GSIV"),
        ("Sync", "Sync GSIV"),
        ("Proximity domain", "Proximity Domain"),
        ("Device ID mapping index", "Device ID Mapping Index"),
        ("Page 0 Base Address", "Base Address"),
        ("Overflow interrupt GSIV", "Overflow Interrupt"),
        ("Node reference", "Node Reference"),
        ("Page 1 Base Address", "Page 1 Base Address"),
    ],
    "MCFG": [
        ("PCI Segment Group No.", "Segment Group Number"),
        ("Start Bus No.", "Start Bus Number"),
        ("End Bus No.", "End Bus Number"),
    ],
    "PCCT": [
        ("Memory Range Length", "Address Length"),
        ("Doorbell Preserve", "Preserve Mask"),
        ("Doorbell Write", "Write Mask"),
        ("Nominal Latency", "Command Latency"),
        ("Maximum Periodic Access Rate", "Maximum Access Rate"),
        ("Minimum Request Turnaround Time", "Minimum Turnaround Time"),
        ("Platform Interrupt Flags", "Flags \\(Decoded Below\\)"),
        ("Platform Interrupt Ack Preserve", "ACK Preserve Mask"),
        ("Platform Interrupt Ack Write", "ACK Write Mask"),
        ("Platform Interrupt Ack Set", "ACK Set Mask"),
        ("Cmd Complete Check Mask", "Command Complete Check Mask"),
        ("Cmd Update Preserve mask", "Command Update Preserve Mask"),
        ("Cmd Update Set mask", "Command Update Set Mask"),
    ],
    "PPTT": [
        ("Number of private resources", "Private Resource Number"),
        (r"Private resources \[\d+\]", "Private Resource"),
    ],
    "SLIT": [
        ("Number of System Localities", "Localities"),
    ],
    "SPCR": [
        ("IRQ", "PCAT-compatible IRQ"),
        ("Global System Interrupt", "Interrupt"),
        ("PCI Bus Number", "PCI Bus"),
        ("PCI Device Number", "PCI Device"),
        ("PCI Function Number", "PCI Function"),
    ],
    "SRAT": [
        ("Reserved", "(Table Revision|Reserved[123])"),
        (r"Proximity Domain \[7:0\]", r"Proximity Domain Low\(8\)"),
        (r"Proximity Domain \[31:8\]", r"Proximity Domain High\(24\)"),
        ("X2APIC ID", "Apic ID"),
    ],
    "XSDT": [
        (r"Entry\[\d+\] - \S+", r"ACPI Table Address +\d+"),
    ],
    "DSDT": [
        ("Oem ID", "OEM ID"), ("Oem Table ID", "OEM Table ID"), ("Oem Revision", "OEM Revision"),
        ("Creator ID", "Compiler ID"), ("Creator Revision", "Compiler Version"),
    ],
    "SSDT": [
        ("Oem ID", "OEM ID"), ("Oem Table ID", "OEM Table ID"), ("Oem Revision", "OEM Revision"),
        ("Creator ID", "Compiler ID"), ("Creator Revision", "Compiler Version"),
    ],
}

# Fields one tool shows and the other does not: (signature or "*", the tool,
# the label) with why.
ONE_SIDED = {
    ("FACP", "acpiview", "FADT Version"): "acpiview's summary of the revision and minor version, not a field",
    ("FACS", "acpiview", "Reserved"): "iasl leaves the FACS's reserved bytes out",
    ("IORT", "acpiview", "* Node Offset *"): "acpiview's note of where each node starts, not a field",
    ("PPTT", "acpiview", "* Structure Offset *"): "acpiview's note of where each structure starts, not a field",
    ("IORT", "iasl", "Optional Padding"): "bytes between the header and the first node, which acpiview skips",
    ("IORT", "iasl", "Padding"): "the named component's bytes after its name, which acpiview skips",
    ("APIC", "iasl", "*"): "interrupt controller types 3 to 8 (NMI source to platform interrupt sources) are "
                           "x86 and Itanium structures acpiview reports as unknown",
    ("PCCT", "iasl", "Reserved"): "the six reserved bytes of a generic subspace, which acpiview labels "
                                  "without a value",
    ("PPTT", "iasl", "*"): "the processor ID structure (type 2), which ACPI 6.3 removed: acpiview reports it "
                           "as an error instead of decoding it",
    ("HMAT", "acpiview", "Target"): "a heading of acpiview's latency grid",
    ("HMAT", "acpiview", "Initiator"): "a heading of acpiview's latency grid",
}

# Where an iasl template contradicts the ACPI specification, the value the
# check compiles instead: (signature, label) to (value, why).
TEMPLATE_FIXES = {
    ("GTDT", "Platform Timer Offset"): ("00000068", "the revision-3 template keeps the revision-2 offset (0x60), "
                                                    "which points at the virtual EL2 timer fields, not at the "
                                                    "platform timers behind them"),
}

# Where iasl's layout is not the table's: (signature, label, offset, length)
# to the offset the field really has, or (signature, label, length, the
# label before it or None) to the parts (label, offset within, length) the
# ACPI specification gives it, each with why.
IASL_LAYOUT = {
    ("SPCR", "Reserved", 76, 1): (
        63, "iasl 20200925 reads the reserved byte after the terminal type at offset 76, inside the last "
            "reserved field; it is byte 63"),
    ("HMAT", "Reserved1", 2, "Data Type"): (
        [("Minimum Transfer Size", 0, 1), ("Reserved", 1, 1)],
        "ACPI 6.4 named byte 10 of a locality structure the minimum transfer size"),
    ("IORT", "Reserved", 3, "Memory Size Limit"): (
        [("PASID capabilities", 0, 2), ("Reserved", 2, 1)],
        "later IORT revisions named bytes 33-34 of a root complex node"),
    ("SRAT", "Base Address", 8, None): (
        [("Base Address Low", 0, 4), ("Base Address High", 4, 4)],
        "acpiview shows a memory range's base in 32-bit halves, as the table defines it"),
    ("SRAT", "Address Length", 8, None): (
        [("Length Low", 0, 4), ("Length High", 4, 4)],
        "acpiview shows a memory range's length in 32-bit halves, as the table defines it"),
    ("SRAT", "Device Handle", 16, None): (
        [("ACPI_HID", 0, 8), ("ACPI_UID", 8, 4), ("Reserved", 12, 4)],
        "acpiview decodes a generic initiator's device handle by its type (here an ACPI device handle)"),
}

# iasl fields whose values decide where other fields are, or what they are:
# the offset-telling pass leaves them as the template has them.
STEERING = re.compile(r"signature|length|revision|version|checksum|type|count|offset|number|reference|flags|"
                      r"space id|entries|localities|size|parent|#|action|instruction",
                      re.I)


class Field:
    def __init__(self, label, text, offset=None, length=None, value=None):
        self.label = label
        self.text = text
        self.offset = offset
        self.length = length
        # iasl's: the field's bytes as a little-endian number.
        self.value = value

    def number(self):
        """The value as a number, when the text is one."""
        text = self.text.strip()
        if re.fullmatch(r"0x[0-9A-Fa-f]+", text):
            return int(text, 16)
        if re.fullmatch(r"\d+", text):
            return int(text)
        return None


def acpiview_fields(reply):
    """The fields of one `acpiview -s` reply, in order: a line with a value;
    structure titles (no value) and the bits decoded under a value are left
    out, and so are the raw dump and the messages."""
    fields = []
    bits_under = None
    for line in reply.split("\n"):
        if line.startswith("Table Statistics:"):
            break
        # A row of the SLIT's distance matrix: " (  1)    16    10 ...".
        row = re.match(r"^ \(\s*(\d+)\) ((?:\s+\d+)+)\s*$", line)
        if row:
            for column, distance in enumerate(row.group(2).split()):
                fields.append(Field("Entry[%s][%d]" % (row.group(1), column), distance))
            continue
        # A row of an HMAT latency or bandwidth grid: "       0 |     5 ...",
        # its cells the structure's entries in order.
        cells = re.match(r"^\s+\d+ \|((?:\s+\d+)+)\s*$", line)
        if cells:
            fields += [Field("Entry", cell) for cell in cells.group(1).split()]
            continue
        match = re.match(r"^( +)(\S.*?)\s+: ?(.*)$", line)
        if re.match(r"^ {36}\S", line) and not match and fields and bits_under is not None:
            # A value longer than a line goes on under the value column.
            fields[-1].text += " " + line.strip()
            continue
        if not match or re.match(r"^[0-9A-F]{8} : ", line):
            continue
        indent = len(match.group(1))
        if bits_under is not None and indent > bits_under:
            continue
        bits_under = None
        label, text = match.group(2), match.group(3)
        if text.strip() == "":
            continue
        fields.append(Field(label, text))
        bits_under = indent
    return fields


# The standard header, which iasl prints without offsets above the code of
# an AML table.
AML_HEADER = [("Signature", 0, 4), ("Length", 4, 4), ("Revision", 8, 1), ("Checksum", 9, 1), ("OEM ID", 10, 6),
              ("OEM Table ID", 16, 8), ("OEM Revision", 24, 4), ("Compiler ID", 28, 4), ("Compiler Version", 32, 4)]


def iasl_fields(signature, listing, data):
    """The fields of iasl's disassembly, in order: "[offset decimal length]
    label : value" lines; structure titles (a bracketed name for a value)
    and decoded bits (no offset) are left out. An AML table gives its
    header only."""
    fields = []
    if "Original Table Header:" in listing:
        for label, offset, length in AML_HEADER:
            match = re.search(r"^ \*\s+%s\s+(\S.*)$" % re.escape(label), listing, re.M)
            if match:
                fields.append(Field(label, match.group(1).split(" (")[0], offset, length, little(data, offset, length)))
        return fields
    for line in listing.split("\n"):
        match = re.match(r"^\[[0-9A-F]+h (\d+) +(\d+)\]\s+(.*?) : (.*)$", line)
        if not match:
            continue
        offset, length, label, text = int(match.group(1)), int(match.group(2)), match.group(3), match.group(4)
        text = re.sub(r"\s*/\*.*\*/", "", text).strip()
        if re.fullmatch(r"\[.*\]", text):
            continue
        fields.append(Field(label.strip(), text, offset, length, little(data, offset, length)))
    return corrected(signature, fields, data)


def corrected(signature, fields, data):
    """iasl's fields with IASL_LAYOUT applied: moved where iasl has them in
    the wrong place, split where a later revision of the table named their
    parts."""
    result = []
    for index, field in enumerate(fields):
        # iasl prints the SLIT's matrix a row per locality, acpiview an entry
        # per distance.
        row = re.fullmatch(r"Locality\s+(\d+)", field.label)
        if signature == "SLIT" and row:
            for column in range(field.length):
                offset = field.offset + column
                result.append(Field("Entry[%s][%d]" % (row.group(1), column), "", offset, 1, data[offset]))
            continue
        before = fields[index - 1].label if index > 0 else None
        moved = IASL_LAYOUT.get((signature, field.label, field.offset, field.length))
        split = IASL_LAYOUT.get((signature, field.label, field.length, before)) or \
            IASL_LAYOUT.get((signature, field.label, field.length, None))
        if moved:
            offset = moved[0]
            result.append(Field(field.label, field.text, offset, field.length, little(data, offset, field.length)))
        elif split:
            for label, start, length in split[0]:
                offset = field.offset + start
                result.append(Field(label, field.text, offset, length, little(data, offset, length)))
        else:
            result.append(field)
    return result


def little(data, offset, length):
    return int.from_bytes(data[offset:offset + length], "little") if offset + length <= len(data) else None


def normalised(label):
    label = re.sub(r" \(decoded below\)$", "", label)
    label = re.sub(r"^Subtable Type$", "Type", label)
    return re.sub(r"[^a-z0-9]", "", label.lower())


def matches(signature, viewed, decoded):
    if normalised(viewed) == normalised(decoded):
        return True
    for view, iasl in SAME_FIELD["*"] + SAME_FIELD.get(signature, []):
        if re.fullmatch(view, viewed) and re.fullmatch(iasl, decoded):
            return True
    return False


def align(signature, viewed, decoded):
    """The best pairing of the two lists in order, field with field of the
    same name, preferring pairs whose values agree (so that a run of
    structures one tool skips is skipped whole); then what each list has
    left."""
    rows, columns = len(viewed), len(decoded)

    def score(row, column):
        if not matches(signature, viewed[row].label, decoded[column].label):
            return 0
        return 3 if values_agree(viewed[row], decoded[column]) else 2

    best = [[0] * (columns + 1) for _ in range(rows + 1)]
    for row in range(rows - 1, -1, -1):
        for column in range(columns - 1, -1, -1):
            pair = score(row, column)
            best[row][column] = max(best[row + 1][column], best[row][column + 1],
                                    best[row + 1][column + 1] + pair if pair else 0)
    pairs, viewed_only, decoded_only = [], [], []
    row = column = 0
    while row < rows and column < columns:
        pair = score(row, column)
        if pair and best[row][column] == best[row + 1][column + 1] + pair:
            pairs.append((viewed[row], decoded[column]))
            row += 1
            column += 1
        elif best[row][column] == best[row + 1][column]:
            viewed_only.append(viewed[row])
            row += 1
        else:
            decoded_only.append(decoded[column])
            column += 1
    viewed_only += viewed[row:]
    decoded_only += decoded[column:]
    return pairs, viewed_only, decoded_only


def values_agree(viewed, decoded):
    """acpiview's text against the bytes iasl's field covers: a number as
    that little-endian number, a text as those characters. acpiview prints
    some numbers in hexadecimal without "0x"; a name it adds in brackets
    is left out."""
    quoted = re.match(r'^"(.*)"', decoded.text)
    if quoted:
        return viewed.text.rstrip() == quoted.group(1).rstrip()
    text = re.sub(r" \(.*\)$", "", " ".join(viewed.text.split()))
    if re.fullmatch(r"([0-9A-Fa-f]{1,2} )+[0-9A-Fa-f]{1,2}", text) and decoded.value is not None:
        return bytes(int(byte, 16) for byte in text.split()) == decoded.value.to_bytes(decoded.length, "little")
    if re.fullmatch(r"0x[0-9A-Fa-f]+", text):
        return int(text, 16) == decoded.value
    if re.fullmatch(r"\d+", text) and int(text) == decoded.value:
        return True
    return bool(re.fullmatch(r"[0-9A-F]+", text)) and int(text, 16) == decoded.value


def iasl_checksum_ok(listing):
    """iasl's verdict on the table's checksum: it notes a wrong one."""
    if re.search(r"Checksum\s*:.*Incorrect checksum", listing) or \
            re.search(r"Checksum\s+0x[0-9A-F]+.*Incorrect checksum", listing):
        return False
    return bool(re.search(r"Checksum", listing))
