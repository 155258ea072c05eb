// Type 42, Management Controller Host Interface.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

// The first name stands for code 2, so 5 is the 16550/16550A entry and 8 the last. Codes 0 and 1
// fall through to the ranges and then to the fallback text.
constexpr NAME_LIST INTERFACE_TYPES = Names(2,
                                            "KCS: Keyboard Controller Style\0"
                                            "8250 UART Register Compatible\0"
                                            "16450 UART Register Compatible\0"
                                            "16550/16550A UART Register Compatible\0"
                                            "16650/16650A UART Register Compatible\0"
                                            "16750/16750A UART Register Compatible\0"
                                            "16850/16850A UART Register Compatible\0");
// Each range covers a single code; they are ranges only because these codes lie far from the run
// of names above.
constexpr NAME_RANGE INTERFACE_RANGES[] = {
    {0x40, 0x40, "Network Host Interface"},
    {0xF0, 0xF0, "OEM-defined"},
};

}  // namespace

void DecodeHostInterface(const SMBIOS_STRUCTURE_VIEW& Structure) {
  if (!Structure.Has(0x04, 1)) return;
  PrintLabelledName("MC Host Interface Type:",
                    NameOrRange(INTERFACE_TYPES, INTERFACE_RANGES, Structure.Byte(0x04), "Undefined Value"));
  // Before version 3.2 the output stops after the interface type; the byte at 0x05 is read as a
  // data length only from 3.2 on.
  if (!Structure.AtLeast(3, 2) || !Structure.Has(0x05, 1)) return;
  const UINTN Length = Structure.Byte(0x05);
  SmbiosPrint("InterfaceTypeSpecificDataLength: 0x%x\n", static_cast<UINT32>(Length));
  // The dump is all or nothing: a Length of 0x10 needs bytes 0x06 to 0x15 inside the structure,
  // and if they do not fit, only the length itself is printed.
  if (Structure.Has(0x06, Length)) PrintDump("InterfaceTypeSpecificData", Structure.Data + 0x06, Length);
}
