/*
 * Prints names for values and bits: PrintLabel writes the label, NameOf finds the name, and a
 * missing name gets a fixed text or a note.
 */
#include "shell/commands/smbios/smbios_names.h"

#include "shell/commands/smbios/smbios_output.h"

void PrintLabelledName(const CHAR8* Label, const CHAR8* Name) {
  PrintLabel(Label);
  SmbiosPrint("%a\n", Name);
}

void PrintValueName(const CHAR8* Label, const NAME_LIST& List, UINTN Value) {
  const CHAR8* Name = NameOf(List, Value);
  PrintLabelledName(Label, Name == nullptr ? "Undefined Value" : Name);
}

void PrintBitNames(const CHAR8* Label, const NAME_LIST& List, UINT64 Value) {
  PrintLabel(Label);
  // Starts with all set bits and loses each named one. With bits 0 and 1 named, 0x13 prints both
  // names and leaves 0x10.
  UINT64 Unnamed = Value;
  BOOLEAN Any = FALSE;
  for (UINTN Bit = 0; Bit < 64; ++Bit) {
    if ((Value >> Bit & 1) == 0) continue;
    const CHAR8* Name = NameOf(List, Bit);
    if (Name == nullptr) continue;
    SmbiosPrint(Any ? " | %a" : "%a", Name);
    Any = TRUE;
    Unnamed &= ~(1ULL << Bit);
  }
  // Set bits without names give both "No Info" and the reserved-bits note.
  if (!Any) SmbiosPrint("No Info");
  if (Unnamed != 0) SmbiosPrint("\r\nIt also has reserved bits set 1 --- reserved bits: 0x%lx", Unnamed);
  SmbiosPrint("\n");
}

void PrintBitLines(const NAME_LIST& List, UINT64 Value) {
  for (UINTN Bit = 0; Bit < 64; ++Bit) {
    const CHAR8* Name = (Value >> Bit & 1) != 0 ? NameOf(List, Bit) : nullptr;
    if (Name != nullptr) SmbiosPrint("%a\r\n", Name);
  }
}
