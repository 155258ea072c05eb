// Type 37, Memory Channel.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

constexpr NAME_LIST LISTS[] = {Names(1,
                                     "Other\0"
                                     "Unknown\0"
                                     "RamBus\0"
                                     "SyncLink\0")};

// The device count at 0x06 is printed here as a plain field and read again below to bound the
// device entries.
constexpr SMBIOS_FIELD FIELDS[] = {EnumField(0x04, 0), HexField(0x05, 1), HexField(0x06, 1)};
constexpr CHAR8 LABELS[] = "Memory Channel Type:\0MaximumChannelLoad\0MemoryDeviceCount";

constexpr UINTN DEVICE_ENTRY_SIZE = 3;

}  // namespace

void DecodeMemoryChannel(const SMBIOS_STRUCTURE_VIEW& Structure) {
  PrintFields(Structure, FIELDS, LABELS, LISTS);
  // PrintFields runs without a length test before it, so the count needs its own before it is
  // read.
  if (!Structure.Has(0x06, 1)) return;
  const UINTN Count = Structure.Byte(0x06);
  for (UINTN Device = 0; Device < Count; ++Device) {
    // An entry is a load byte followed by a two-byte handle, which makes 3 bytes: the third device
    // starts at 0x07 + 2 * 3 = 0x0D.
    const UINTN Offset = 0x07 + Device * DEVICE_ENTRY_SIZE;
    // A count larger than the structure holds ends the list at the last whole entry.
    if (!Structure.Has(Offset, DEVICE_ENTRY_SIZE)) return;
    SmbiosPrint("Memory Device %d:\r\nDevice Load: 0x%02x,Device Handle: 0x%04x\r\n", static_cast<UINT32>(Device + 1),
                static_cast<UINT32>(Structure.Byte(Offset)), static_cast<UINT32>(Structure.Word(Offset + 1)));
  }
}
