// Type 30, Out-of-Band Remote Access.
#include "shell/commands/smbios/smbios_fields.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/commands/smbios/structure_decoders.h"

// Reads the string number at 0x04 and the Connections bits at 0x05, printing outbound before
// inbound.
void DecodeRemoteAccess(const SMBIOS_STRUCTURE_VIEW& Structure) {
  // Holding byte 0x05 also means holding byte 0x04 before it, so one check covers both reads.
  if (!Structure.Has(0x05, 1)) return;
  PrintStringField(Structure, "ManufacturerName", 0x04);
  const UINT8 Connections = Structure.Byte(0x05);
  SmbiosPrint("Connections: \r\n");
  // For 0x05 the mask leaves 0x04: this note is printed, then outbound disabled and inbound
  // enabled.
  if ((Connections & 0xFC) != 0) SmbiosPrint("Bits 7:2 are reserved bits, must be zero\r\n");
  SmbiosPrint((Connections & 0x02) != 0 ? "Outbound Connection Enabled\r\n" : "Outbound Connection Disabled\r\n");
  SmbiosPrint((Connections & 0x01) != 0 ? "Inbound Connection Enabled\r\n" : "Inbound Connection Disabled\r\n");
}
