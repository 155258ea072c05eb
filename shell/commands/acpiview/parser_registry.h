// The signature-to-parser registry: 32 slots, filled once when the command
// group is set up, read by every run.
#pragma once

#include "platform/uefi/base.h"

// Walks one table (Trace: print it) of Length bytes at Table.
using ACPI_TABLE_PARSER = void (*)(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision);

constexpr UINT32 PARSER_SLOTS = 32;

// EFI_INVALID_PARAMETER for signature 0 or a null parser, EFI_ALREADY_STARTED
// for a signature already registered, EFI_OUT_OF_RESOURCES when every slot is
// taken; otherwise the first free slot takes the pair.
EFI_STATUS RegisterTableParser(UINT32 Signature, ACPI_TABLE_PARSER Parser);
// The parser of Signature, or nullptr (EFI_NOT_FOUND) when none is registered.
ACPI_TABLE_PARSER GetTableParser(UINT32 Signature);
void ClearTableParsers();
