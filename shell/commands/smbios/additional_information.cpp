// Type 40, Additional Information: entries of their own length, each a
// referenced handle and offset, a string and value bytes.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Length, handle, offset and string before the value.
constexpr UINTN ENTRY_HEADER_SIZE = 5;

}  // namespace

// An entry shorter than its own header, or one that passes the structure,
// ends the entries: the walk cannot step back or run past Length.
void DecodeAdditionalInformation(const SMBIOS_STRUCTURE_VIEW& Structure) {
  if (!Structure.Has(0x04, 1)) return;
  const UINTN Count = Structure.Byte(0x04);
  SmbiosPrint("NumberOfAdditionalInformationEntries: 0x%x\n", static_cast<UINT32>(Count));
  UINTN Offset = 0x05;
  for (UINTN Entry = 0; Entry < Count && Structure.Has(Offset, 1); ++Entry) {
    const UINTN Length = Structure.Byte(Offset);
    if (Length < ENTRY_HEADER_SIZE || !Structure.Has(Offset, Length)) return;
    SmbiosPrint("Entry Length: 0x%x\r\nReferenced Handle: 0x%x\r\nReferenced Offset: 0x%x\r\n",
                static_cast<UINT32>(Length), static_cast<UINT32>(Structure.Word(Offset + 1)),
                static_cast<UINT32>(Structure.Byte(Offset + 3)));
    PrintStringField(Structure, "String", Offset + 4);
    PrintDump("Value", Structure.Data + Offset + ENTRY_HEADER_SIZE, Length - ENTRY_HEADER_SIZE);
    Offset += Length;
  }
}
