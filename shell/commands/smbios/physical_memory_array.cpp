// Type 16, Physical Memory Array.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// Prints where a memory array sits, what it is used for, how it corrects errors, and its
// capacities, error handle and device count. The location is looked up by hand because its values
// form two separate runs, one list for each. The remaining fields are described by tables and go
// through a single PrintFields call, which takes the labels and the value names from parallel
// arrays.
constexpr NAME_LIST LOCATIONS = Names(1,
                                      "Other\0"
                                      "Unknown\0"
                                      "System board or motherboard\0"
                                      "ISA add-on card\0"
                                      "EISA add-on card\0"
                                      "PCI add-on card\0"
                                      "MCA add-on card\0"
                                      "PCMCIA add-on card\0"
                                      "Proprietary add-on card\0"
                                      "NuBus\0");
// The second run goes from 0xA0 to 0xA4, the CXL card. Values from 0x0B to 0x9F are in neither
// list and print as "Undefined Value".
constexpr NAME_LIST PC98_LOCATIONS = Names(0xA0,
                                           "PC-98/C20 add-on card\0"
                                           "PC-98/C24 add-on card\0"
                                           "PC-98/E add-on card\0"
                                           "PC-98/Local bus add-on card\0"
                                           "CXL add-on card\0");

// EnumField's second argument is an index into this array: 0 is the use, 1 the error correction.
// Reordering the lists means changing FIELDS too.
constexpr NAME_LIST LISTS[] = {
    Names(1,
          "Other\0"
          "Unknown\0"
          "System memory\0"
          "Video memory\0"
          "Flash memory\0"
          "Non-volatile RAM\0"
          "Cache memory\0"),
    Names(1,
          "Other\0"
          "Unknown\0"
          "None\0"
          "Parity\0"
          "Single-bit ECC\0"
          "Multi-bit ECC\0"
          "CRC\0"),
};

constexpr SMBIOS_FIELD FIELDS[] = {EnumField(0x05, 0), EnumField(0x06, 1), HexField(0x07, 4), HexField(0x0B, 2),
                                   HexField(0x0D, 2), HexField(0x0F, 8).From(2, 7)};
// Labels pair with FIELDS by position, so a field added in one place needs its label at the same
// place here.
constexpr CHAR8 LABELS[] =
    "Physical Memory Array Use: \0Physical Memory Array Error Correction Types: \0MaximumCapacity\0"
    "MemoryErrorInformationHandle\0NumberOfMemoryDevices\0ExtendedMaximumCapacity";

}  // namespace

void DecodePhysicalMemoryArray(const SMBIOS_STRUCTURE_VIEW& Structure) {
  if (!Structure.Has(0x04, 1)) return;
  const UINT8 Location = Structure.Byte(0x04);
  const CHAR8* Name = NameOf(LOCATIONS, Location);
  if (Name == nullptr) Name = NameOf(PC98_LOCATIONS, Location);
  PrintLabelledName("Physical Memory Array Location: ", Name == nullptr ? "Undefined Value" : Name);
  PrintFields(Structure, FIELDS, LABELS, LISTS);
}
