// RSDP: the root pointer the configuration table names; it leads to the XSDT.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/process_table.h"
#include "shell/commands/acpiview/raw_dump.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

constinit const UINT8* gXsdtAddress = nullptr;

// Arm platforms have no 32-bit RSDT: the XSDT is the only root table.
void ValidateRsdtAddress(const UINT8* Field, const VOID*) {
  const UINT32 Address = ReadU32(Field);
  if (Address == 0) return;
  CountError();
  ViewPrint("\nERROR: Rsdt Address = 0x%p. This must be NULL on ARM Platforms.",
            reinterpret_cast<const VOID*>(static_cast<UINTN>(Address)));
}

void ValidateXsdtAddress(const UINT8* Field, const VOID*) {
  const UINT64 Address = ReadU64(Field);
  if (Address != 0) return;
  CountError();
  ViewPrint("\nERROR: Xsdt Address = 0x%p. This must not be NULL on ARM Platforms.",
            reinterpret_cast<const VOID*>(static_cast<UINTN>(Address)));
}

constexpr ACPI_FIELD_DESCRIPTOR RSDP_FIELDS[] = {
    {"Signature", 8, 0, nullptr, Dump8Chars, nullptr, nullptr, nullptr},
    {"Checksum", 1, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Oem ID", 6, 9, nullptr, Dump6Chars, nullptr, nullptr, nullptr},
    {"Revision", 1, 15, "%d", nullptr, nullptr, nullptr, nullptr},
    {"RSDT Address", 4, 16, "0x%x", nullptr, nullptr, ValidateRsdtAddress, nullptr},
    {"Length", 4, 20, "%u", nullptr, nullptr, nullptr, nullptr},
    {"XSDT Address", 8, 24, "0x%lx", nullptr, &gXsdtAddress, ValidateXsdtAddress, nullptr},
    {"Extended Checksum", 1, 32, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 3, 33, "0x%x", DumpUint24, nullptr, nullptr, nullptr},
};

}  // namespace

void ParseAcpiRsdp(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (Trace) {
    DumpRawBytes(Table, Length);
    // The root pointer's own checksum is checked even with -q: nothing else
    // vouches for the pointer the walk is about to follow.
    (void)CheckTableChecksum(Table, Length);
  }
  (void)ParseFields(Trace, 0, "RSDP", Table, Length, RSDP_FIELDS);
  if (gXsdtAddress == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient table length. AcpiTableLength = %d.RSDP parsing aborted.\n", Length);
    return;
  }
  const UINT64 Xsdt = ReadU64(gXsdtAddress);
  if (Xsdt == 0) {
    CountError();
    ViewPrint("ERROR: XSDT Pointer is not set. RSDP parsing aborted.\n");
    return;
  }
  ProcessTable(reinterpret_cast<const UINT8*>(static_cast<UINTN>(Xsdt)));
}
