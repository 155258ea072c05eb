/*
 * Binds each table signature to the function that prints that table, and hands the pairs to the
 * parser registry one at a time. The walk later looks parsers up there by signature, so
 * registration has to come first. A new table needs a row here and a declaration in
 * table_parsers.h.
 */
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/table_parsers.h"

namespace {

struct PARSER_ENTRY {
  UINT32 Signature;
  ACPI_TABLE_PARSER Parser;
};

constexpr PARSER_ENTRY PARSERS[] = {
    {SignatureOf("AEST"), ParseAcpiAest}, {SignatureOf("APMT"), ParseAcpiApmt},
    {SignatureOf("BGRT"), ParseAcpiBgrt}, {SignatureOf("DBG2"), ParseAcpiDbg2},
    {SignatureOf("DSDT"), ParseAcpiDsdt}, {SignatureOf("ERST"), ParseAcpiErst},
    {SignatureOf("FACS"), ParseAcpiFacs}, {SignatureOf("FACP"), ParseAcpiFadt},
    {SignatureOf("GTDT"), ParseAcpiGtdt}, {SignatureOf("HMAT"), ParseAcpiHmat},
    {SignatureOf("IORT"), ParseAcpiIort}, {SignatureOf("APIC"), ParseAcpiMadt},
    {SignatureOf("MCFG"), ParseAcpiMcfg}, {SignatureOf("PCCT"), ParseAcpiPcct},
    {SignatureOf("PPTT"), ParseAcpiPptt}, {SignatureOf("RSDP"), ParseAcpiRsdp},
    {SignatureOf("SLIT"), ParseAcpiSlit}, {SignatureOf("SPCR"), ParseAcpiSpcr},
    {SignatureOf("SRAT"), ParseAcpiSrat}, {SignatureOf("SSDT"), ParseAcpiSsdt},
    {SignatureOf("XSDT"), ParseAcpiXsdt},
};

}  // namespace

// Index is tested before it is decremented, so the body sees 20 down to 0 for the 21 rows. A
// failure stops the loop and leaves the parsers registered before it in place.
EFI_STATUS RegisterTableParsers() {
  // From the end of the list, so the slots hold it in reverse.
  for (UINTN Index = sizeof(PARSERS) / sizeof(PARSERS[0]); Index-- > 0;) {
    const EFI_STATUS Status = RegisterTableParser(PARSERS[Index].Signature, PARSERS[Index].Parser);
    if (EFI_ERROR(Status)) return Status;
  }
  return EFI_SUCCESS;
}
