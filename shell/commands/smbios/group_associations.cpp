// Type 14, Group Associations.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

constexpr UINTN ITEM_SIZE = 3;

}  // namespace

// Each item is three bytes after the group name; a Length that holds no
// whole item holds none.
void DecodeGroupAssociations(const SMBIOS_STRUCTURE_VIEW& Structure) {
  if (!Structure.Has(0x04, 1)) return;
  PrintStringField(Structure, "GroupName", 0x04);
  UINT32 Item = 1;
  for (UINTN Offset = 0x05; Structure.Has(Offset, ITEM_SIZE); Offset += ITEM_SIZE, ++Item) {
    SmbiosPrint("ItemType %u: %u\n", Item, static_cast<UINT32>(Structure.Byte(Offset)));
    SmbiosPrint("ItemHandle %u: %u\n", Item, static_cast<UINT32>(Structure.Word(Offset + 1)));
  }
}
