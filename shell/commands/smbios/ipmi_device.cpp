// Type 38, IPMI Device Information.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

namespace {

constexpr NAME_LIST INTERFACE_TYPES = Names(0,
                                            "Unknown\0"
                                            "KCS: Keyboard Controller Style\0"
                                            "SMIC: Server Management Interface Chip\0"
                                            "BT: Block Transfer\0"
                                            "SSIF: SMBus System Interface\0");

// This must stay the position of the SSIF name in INTERFACE_TYPES, since both describe the same
// byte.
constexpr UINT8 INTERFACE_SSIF = 4;
constexpr UINT8 NO_NV_STORAGE = 0xFF;

}  // namespace

void DecodeIpmiDevice(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // The base address fills 0x08 to 0x0F, the last bytes used here, so this test covers the earlier
  // fields too. A shorter structure prints nothing.
  if (!Structure.Has(0x08, 8)) return;
  const UINT8 Interface = Structure.Byte(0x04);
  PrintValueName("BMC Interface Type:", INTERFACE_TYPES, Interface);
  const UINT8 Revision = Structure.Byte(0x05);
  // The revision holds one decimal digit in each half of the byte, major in the upper: 0x15 prints
  // as 1.5 and 0x20 as 2.0.
  SmbiosPrint("IPMISpecificationRevision: %d.%d\r\n", Revision >> 4, Revision & 0x0F);
  SmbiosPrint("I2CSlaveAddress: 0x%x\n", static_cast<UINT32>(Structure.Byte(0x06)));
  const UINT8 Storage = Structure.Byte(0x07);
  if (Storage == NO_NV_STORAGE) {
    SmbiosPrint("NVStorageDevice: Not Present\r\n");
  } else {
    SmbiosPrint("NVStorageDeviceAddress: 0x%x\n", static_cast<UINT32>(Storage));
  }
  // An SSIF interface's base address is its SMBus slave address, kept shifted left by one.
  if (Interface == INTERFACE_SSIF) {
    // A stored 0x84 prints as 0x42. The shift is done on the full 64 bits before the value is cut
    // to 32.
    SmbiosPrint("BaseAddress: 0x%x\r\n", static_cast<UINT32>(Structure.Qword(0x08) >> 1));
  } else {
    // Other interfaces get the stored 64-bit value unchanged, its lowest bit included.
    SmbiosPrint("BaseAddress: 0x%lx\n", Structure.Qword(0x08));
  }
}
