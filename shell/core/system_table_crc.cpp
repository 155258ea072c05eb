#include "shell/core/system_table_crc.h"

#include "platform/runtime/firmware.h"

void UpdateSystemTableCrc() {
  gST->Hdr.CRC32 = 0;
  UINT32 Crc = 0;
  // The checksum covers HeaderSize bytes of the table with its own field zero;
  // boot services only fail it for a NULL buffer or size, which cannot occur.
  (void)gBS->CalculateCrc32(gST, gST->Hdr.HeaderSize, &Crc);
  gST->Hdr.CRC32 = Crc;
}
