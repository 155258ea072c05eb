// The SMBIOS viewer's fuzz target. Every input is read as a table dump (the
// entry point at 0, the structures from 0x20, as uefi-host --smbios takes
// it): the structures are walked and interpreted in a heap block of exactly
// their size, so that a read past the table is a sanitizer report. The whole
// input also lies in the firmware's one memory region, where the event logs
// of memory-mapped type 15 structures are read from.
#include <cstring>
#include <memory>

#include "shell/commands/smbios/structure_decoders.h"
#include "tests/fuzz/fuzz_firmware.h"

namespace {

constexpr size_t TABLE_OFFSET = 0x20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  UINT8* Region = fuzz_firmware::Bind();
  if (Size <= TABLE_OFFSET || Size > fuzz_firmware::REGION_SIZE) return 0;
  const size_t Outstanding = fuzz_firmware::Outstanding();
  std::memset(Region, 0, fuzz_firmware::REGION_SIZE);
  std::memcpy(Region, Data, Size);
  const size_t TableSize = Size - TABLE_OFFSET;
  std::unique_ptr<UINT8[]> Table(new UINT8[TableSize]);
  std::memcpy(Table.get(), Data + TABLE_OFFSET, TableSize);
  // The version gates fields: the entry point's, as the viewer takes it.
  const UINT8 Major = Data[0] == '_' && Data[3] == '3' ? Data[7] : Data[6];
  const UINT8 Minor = Data[0] == '_' && Data[3] == '3' ? Data[8] : Data[7];
  const SMBIOS_TABLE_BYTES Bytes = {Table.get(), TableSize, SmbiosVersion(Major, Minor)};
  UINTN End = 0;
  UINTN Count = 0;
  (void)FindEndOfTable(Bytes, &End, &Count);
  ForEachStructure(Bytes, ~static_cast<UINTN>(0), [](const SMBIOS_STRUCTURE_VIEW& Structure, UINTN) {
    InterpretStructure(Structure);
    return TRUE;
  });
  if (fuzz_firmware::Outstanding() != Outstanding) fuzz_firmware::Broken("pool memory leaked");
  return 0;
}
