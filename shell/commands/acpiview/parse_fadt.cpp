// FADT ("FACP"): fixed hardware description; it names the DSDT and the FACS,
// which the walk reaches through it.
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/runtime/pool.h"
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/parser_registry.h"
#include "shell/commands/acpiview/process_table.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// Prints the FADT, checks it against the rules for Arm platforms, and follows its pointers to the
// FACS and the DSDT. ParseAcpiFadt first parses the fields, which fills the capture pointers; the
// summary, the OEM table ID check and both pointer lookups read through them, so that parse has to
// come first. The FACS goes through ProcessFacs, which does its own length read and parser lookup,
// while the DSDT goes to the general ProcessTable. Both are followed even when the FADT itself is
// not being shown.
constexpr UINT32 HW_REDUCED_ACPI = 1U << 20;
// Offsets inside the FACS, matching the Length and Version rows of its field list; ProcessFacs
// needs both before the FACS parser runs.
constexpr UINT32 FACS_LENGTH_OFFSET = 4;
constexpr UINT32 FACS_VERSION_OFFSET = 32;

// Set by the rows of FADT_FIELDS that name them. They point at field bytes in the table, and the
// tests for null below treat a null pointer as a field that was not found.
constinit const UINT8* gOemTableId = nullptr;
constinit const UINT8* gFirmwareCtrl = nullptr;
constinit const UINT8* gDsdt = nullptr;
constinit const UINT8* gFlags = nullptr;
constinit const UINT8* gMinorVersion = nullptr;
constinit const UINT8* gXFirmwareCtrl = nullptr;
constinit const UINT8* gXDsdt = nullptr;

// Arm platforms have no FACS-based firmware waking: both pointers stay zero.
void ValidateFirmwareCtrl(const UINT8* Field, const VOID*) {
  // A nonzero value is only reported here. ParseAcpiFadt still follows the pointer, so the FACS
  // can be shown along with the error.
  if (ReadU32(Field) == 0) return;
  CountError();
  ViewPrint("\nERROR: Firmware Control must be zero for ARM platforms.");
}

void ValidateXFirmwareCtrl(const UINT8* Field, const VOID*) {
  if (ReadU64(Field) == 0) return;
  CountError();
  ViewPrint("\nERROR: X Firmware Control must be zero for ARM platforms.");
}

void ValidateFlags(const UINT8* Field, const VOID*) {
  // The test looks at bit 20 alone: 0x00100000 passes whatever the other bits are.
  if ((ReadU32(Field) & HW_REDUCED_ACPI) != 0) return;
  CountError();
  ViewPrint("\nERROR: HW_REDUCED_ACPI flag must be set for ARM platforms.");
}

// Same descriptor type as the byte tables, but here the length and offset columns count bits. The
// rows cover the word without gaps: 22 single bits from 0 to 21, two bits at 22 and eight at 24
// make 32.
constexpr ACPI_FIELD_DESCRIPTOR FLAG_BITS[] = {
    {"WBINVD", 1, 0, "%d", nullptr, nullptr, nullptr, nullptr},
    {"WBINVD_FLUSH", 1, 1, "%d", nullptr, nullptr, nullptr, nullptr},
    {"PROC_C1", 1, 2, "%d", nullptr, nullptr, nullptr, nullptr},
    {"P_LVL2_UP", 1, 3, "%d", nullptr, nullptr, nullptr, nullptr},
    {"PWR_BUTTON", 1, 4, "%d", nullptr, nullptr, nullptr, nullptr},
    {"SLP_BUTTON", 1, 5, "%d", nullptr, nullptr, nullptr, nullptr},
    {"FIX_RTC", 1, 6, "%d", nullptr, nullptr, nullptr, nullptr},
    {"RTC_S4", 1, 7, "%d", nullptr, nullptr, nullptr, nullptr},
    {"TMR_VAL_EXT", 1, 8, "%d", nullptr, nullptr, nullptr, nullptr},
    {"DCK_CAP", 1, 9, "%d", nullptr, nullptr, nullptr, nullptr},
    {"RESET_REG_SUP", 1, 10, "%d", nullptr, nullptr, nullptr, nullptr},
    {"SEALED_CASE", 1, 11, "%d", nullptr, nullptr, nullptr, nullptr},
    {"HEADLESS", 1, 12, "%d", nullptr, nullptr, nullptr, nullptr},
    {"CPU_SW_SLP", 1, 13, "%d", nullptr, nullptr, nullptr, nullptr},
    {"PCI_EXP_WAK", 1, 14, "%d", nullptr, nullptr, nullptr, nullptr},
    {"USE_PLATFORM_CLOCK", 1, 15, "%d", nullptr, nullptr, nullptr, nullptr},
    {"S4_RTC_STS_VALID", 1, 16, "%d", nullptr, nullptr, nullptr, nullptr},
    {"REMOTE_POWER_ON_CAPABLE", 1, 17, "%d", nullptr, nullptr, nullptr, nullptr},
    {"FORCE_APIC_CLUSTER_MODEL", 1, 18, "%d", nullptr, nullptr, nullptr, nullptr},
    {"FORCE_APIC_PHYSICAL_DESTINATION_MODE", 1, 19, "%d", nullptr, nullptr, nullptr, nullptr},
    {"HW_REDUCED_ACPI", 1, 20, "%d", nullptr, nullptr, nullptr, nullptr},
    {"LOW_POWER_S0_IDLE_CAPABLE", 1, 21, "%d", nullptr, nullptr, nullptr, nullptr},
    {"PERSISTENT_CPU_CACHES", 2, 22, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 8, 24, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// Prints the whole word with the format from the field's row, then splits the same value into the
// named bits.
void DumpFlags(const CHAR8* Format, const UINT8* Field) {
  ViewPrint(Format, ReadU32(Field));
  ParseBitFields(ReadU32(Field), FLAG_BITS);
}

// Offsets count bytes from the start of the table and the fields are packed, so a 2-byte field may
// sit at an odd offset such as 109. The four rows with a 32-bit or 64-bit pointer to the FACS or
// DSDT are captured because ParseAcpiFadt follows them after the parse.
constexpr ACPI_FIELD_DESCRIPTOR FADT_FIELDS[] = {
    ACPI_HEADER_FIELDS(nullptr, nullptr, nullptr, &gOemTableId),
    {"FIRMWARE_CTRL", 4, 36, "0x%x", nullptr, &gFirmwareCtrl, ValidateFirmwareCtrl, nullptr},
    {"DSDT", 4, 40, "0x%x", nullptr, &gDsdt, nullptr, nullptr},
    {"Reserved", 1, 44, "%x", nullptr, nullptr, nullptr, nullptr},
    {"Preferred_PM_Profile", 1, 45, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"SCI_INT", 2, 46, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"SMI_CMD", 4, 48, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"ACPI_ENABLE", 1, 52, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"ACPI_DISABLE", 1, 53, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"S4BIOS_REQ", 1, 54, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PSTATE_CNT", 1, 55, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM1a_EVT_BLK", 4, 56, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM1b_EVT_BLK", 4, 60, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM1a_CNT_BLK", 4, 64, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM1b_CNT_BLK", 4, 68, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM2_CNT_BLK", 4, 72, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM_TMR_BLK", 4, 76, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"GPE0_BLK", 4, 80, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"GPE1_BLK", 4, 84, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM1_EVT_LEN", 1, 88, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM1_CNT_LEN", 1, 89, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM2_CNT_LEN", 1, 90, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PM_TMR_LEN", 1, 91, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"GPE0_BLK_LEN", 1, 92, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"GPE1_BLK_LEN", 1, 93, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"GPE1_BASE", 1, 94, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"CST_CNT", 1, 95, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"P_LVL2_LAT", 2, 96, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"P_LVL3_LAT", 2, 98, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"FLUSH_SIZE", 2, 100, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"FLUSH_STRIDE", 2, 102, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"DUTY_OFFSET", 1, 104, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"DUTY_WIDTH", 1, 105, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"DAY_ALRM", 1, 106, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"MON_ALRM", 1, 107, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"CENTURY", 1, 108, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"IAPC_BOOT_ARCH", 2, 109, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 1, 111, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 112, "0x%x", DumpFlags, &gFlags, ValidateFlags, nullptr},
    {"RESET_REG", 12, 116, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"RESET_VALUE", 1, 128, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"ARM_BOOT_ARCH", 2, 129, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"FADT Minor Version", 1, 131, "0x%x", nullptr, &gMinorVersion, nullptr, nullptr},
    {"X_FIRMWARE_CTRL", 8, 132, "0x%lx", nullptr, &gXFirmwareCtrl, ValidateXFirmwareCtrl, nullptr},
    {"X_DSDT", 8, 140, "0x%lx", nullptr, &gXDsdt, nullptr, nullptr},
    {"X_PM1a_EVT_BLK", 12, 148, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"X_PM1b_EVT_BLK", 12, 160, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"X_PM1a_CNT_BLK", 12, 172, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"X_PM1b_CNT_BLK", 12, 184, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"X_PM2_CNT_BLK", 12, 196, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"X_PM_TMR_BLK", 12, 208, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"X_GPE0_BLK", 12, 220, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"X_GPE1_BLK", 12, 232, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"SLEEP_CONTROL_REG", 12, 244, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"SLEEP_STATUS_REG", 12, 256, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"Hypervisor VendorIdentity", 8, 268, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

// The cast goes through UINTN because that is the integer type as wide as a pointer. Using the
// table's physical address directly relies on UEFI mapping memory one to one.
const UINT8* TableAt(UINT64 Address) { return reinterpret_cast<const UINT8*>(static_cast<UINTN>(Address)); }

// The 64-bit pointer wins when both are set; the 32-bit one serves tables
// that predate it.
UINT64 PreferredPointer(const UINT8* Wide, const UINT8* Narrow) {
  // With X_DSDT zero and DSDT 0x7F001000 the result is 0x7F001000. The result is zero only if both
  // are, and callers take that as no table.
  const UINT64 Address = CapturedU64(Wide);
  return Address != 0 ? Address : CapturedU32(Narrow);
}

// The FACS has no checksum and no standard header: it is shown without a
// raw dump or checksum and is not one of the -r tables.
void ProcessFacs(BOOLEAN Trace, UINT64 Address) {
  const UINT8* Facs = TableAt(Address);
  UINT32 Length = 0;
  // The length must be known before anything else, since it is handed to BeginTable and bounds the
  // version read and the parser.
  if (!ReadTableLength(Facs, FACS_LENGTH_OFFSET, &Length)) return;
  const UINT32 Signature = SignatureOf("FACS");
  // BeginTable decides whether the FACS itself is shown, and that answer, not the FADT's Trace, is
  // passed to the parser. Trace only controls the message about a missing parser.
  const BOOLEAN Shown = BeginTable(Signature, Facs, Length);
  const ACPI_TABLE_PARSER Parser = GetTableParser(Signature);
  if (Parser == nullptr) {
    if (Trace) ViewPrint("ERROR: No registered parser found for FACS.\n");
    return;
  }
  // The version is the single byte at offset 32, so the FACS needs at least 33 bytes to have one;
  // a shorter table is given version 0 without reading past its end.
  const UINT8 Version = Length > FACS_VERSION_OFFSET ? Facs[FACS_VERSION_OFFSET] : 0;
  Parser(Shown, Facs, Length, Version);
}

}  // namespace

// Unlike the parsers that return at once when Trace is off, this one parses the fields anyway,
// because the FACS and DSDT pointers are needed to reach those tables.
void ParseAcpiFadt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision) {
  (void)ParseFields(Trace, 0, "FADT", Table, Length, FADT_FIELDS);
  if (Trace) {
    // The major number comes from the table revision and the minor from its own field, so revision
    // 6 with minor 5 prints 6.5. The summary is left out when there is no minor version field.
    if (gMinorVersion != nullptr) {
      ViewPrint("\nSummary:\n");
      PrintFieldLabel(2, "FADT Version");
      ViewPrint("%d.%d\n", static_cast<UINT32>(Revision), static_cast<UINT32>(ReadU8(gMinorVersion)));
    }
    const UINT8* XsdtId = gAcpiView.XsdtOemTableId;
    // Compares the 8 raw bytes, so padding counts too. The check is skipped when either ID is
    // missing, as there is nothing to compare.
    if (gOemTableId != nullptr && XsdtId != nullptr && CompareMem(gOemTableId, XsdtId, 8) != 0) {
      CountError();
      ViewPrint("ERROR: OEM Table Id does not match with RSDT/XSDT.\n");
    }
  }

  const UINT64 Facs = PreferredPointer(gXFirmwareCtrl, gFirmwareCtrl);
  if (Facs != 0) {
    ProcessFacs(Trace, Facs);
  } else if (Trace && (CapturedU32(gFlags) & HW_REDUCED_ACPI) == 0) {
    CountError();
    ViewPrint("ERROR: No FACS table found, both X_FIRMWARE_CTRL and FIRMWARE_CTRL are zero.\n");
  }

  const UINT64 Dsdt = PreferredPointer(gXDsdt, gDsdt);
  if (Dsdt != 0) {
    // ProcessTable is not given Trace, so the DSDT is handled as a table of its own, whether or
    // not the FADT was shown.
    ProcessTable(TableAt(Dsdt));
  } else if (Trace) {
    // There is no exemption for a missing DSDT as there is for the FACS: it is counted whatever
    // the flags say.
    CountError();
    ViewPrint("ERROR: Both X_DSDT and DSDT are invalid.\n");
  }
}
