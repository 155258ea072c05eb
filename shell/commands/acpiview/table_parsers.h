// The table parsers, one per signature, each in a file of its own, and the
// constant list they are registered from.
#pragma once

#include "shell/commands/acpiview/parser_registry.h"

// Each parser has this one signature because the registry keeps them all as ACPI_TABLE_PARSER and
// the walk calls them through that pointer. Table points at the table's first byte, Length is its
// size in bytes, and Revision is passed separately because its offset is not the same in every
// table.
void ParseAcpiAest(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiApmt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiBgrt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiDbg2(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiDsdt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiErst(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
// The FACS does not begin with the common description header, so ACPI_HEADER_FIELDS does not fit
// it.
void ParseAcpiFacs(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
// Registered under "FACP", the signature the FADT carries in memory.
void ParseAcpiFadt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiGtdt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiHmat(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiIort(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
// Registered under "APIC", the signature the MADT carries in memory.
void ParseAcpiMadt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiMcfg(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiPcct(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiPptt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
// The entry point of a run: WalkFromRsdp calls it through the registry, with Revision taken from
// byte 15 of the RSDP.
void ParseAcpiRsdp(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiSlit(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiSpcr(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiSrat(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiSsdt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);
void ParseAcpiXsdt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);

// Registers every parser; EFI_SUCCESS, or the first registration's failure.
EFI_STATUS RegisterTableParsers();
