// Types 11 and 12, OEM Strings and System Configuration Options: a count,
// then that many strings.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

void DecodeStringList(const SMBIOS_STRUCTURE_VIEW& Structure) {
  if (!Structure.Has(0x04, 1)) return;
  const UINT8 Count = Structure.Byte(0x04);
  SmbiosPrint("StringCount: %u\n", static_cast<UINT32>(Count));
  for (UINTN Number = 1; Number <= Count; ++Number) {
    PrintTableText(Structure.StringOrEmpty(Number));
    SmbiosPrint("\n");
  }
}
