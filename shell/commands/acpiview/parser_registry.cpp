/*
 * Keeps the parsers in a fixed array in which signature 0 marks a free slot, and finds them by
 * linear search. Registration uses the same search to refuse duplicates, and clearing makes each
 * slot free again.
 */
#include "shell/commands/acpiview/parser_registry.h"

namespace {

struct PARSER_SLOT {
  UINT32 Signature;  // 0: free
  ACPI_TABLE_PARSER Parser;
};

constinit PARSER_SLOT gSlots[PARSER_SLOTS] = {};

}  // namespace

EFI_STATUS RegisterTableParser(UINT32 Signature, ACPI_TABLE_PARSER Parser) {
  if (Signature == 0 || Parser == nullptr) return EFI_INVALID_PARAMETER;
  if (GetTableParser(Signature) != nullptr) return EFI_ALREADY_STARTED;
  for (PARSER_SLOT& Slot : gSlots) {
    if (Slot.Signature != 0) continue;
    Slot = PARSER_SLOT{Signature, Parser};
    return EFI_SUCCESS;
  }
  return EFI_OUT_OF_RESOURCES;
}

ACPI_TABLE_PARSER GetTableParser(UINT32 Signature) {
  // Without this test, 0 would match a free slot.
  if (Signature == 0) return nullptr;
  for (const PARSER_SLOT& Slot : gSlots)
    if (Slot.Signature == Signature) return Slot.Parser;
  return nullptr;
}

void ClearTableParsers() {
  for (PARSER_SLOT& Slot : gSlots) Slot = PARSER_SLOT{};
}
