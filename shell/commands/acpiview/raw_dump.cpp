#include "shell/commands/acpiview/raw_dump.h"

#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

constexpr UINT32 ROW_BYTES = 16;

}  // namespace

void DumpRawBytes(const UINT8* Data, UINT32 Length) {
  ViewPrint("Address  : 0x%p\n", Data);
  ViewPrint("Length   : %d\n", Length);
  // Each row's characters are printed when the next row begins (and after the
  // last byte), so the first row starts with a line of two spaces.
  CHAR8 Characters[ROW_BYTES + 1] = {};
  UINT32 InRow = 0;
  for (UINT32 Offset = 0; Offset < Length; ++Offset) {
    if (InRow == ROW_BYTES || Offset == 0) {
      Characters[InRow] = 0;
      ViewPrint("  %a\n%08X : ", Characters, Offset);
      InRow = 0;
    }
    const UINT8 Byte = Data[Offset];
    ViewPrint(InRow == 7 ? u"%02X - " : u"%02X ", static_cast<UINT32>(Byte));
    Characters[InRow++] = Byte >= 0x20 && Byte <= 0x7E ? static_cast<CHAR8>(Byte) : '.';
  }
  // Pad a short last row so its characters line up with the rows above.
  if (InRow != 0 && InRow < ROW_BYTES) {
    UINTN Pad = (ROW_BYTES - InRow) * 3;
    if (InRow < 9) Pad += 2;
    ViewPrint("%*a", Pad, "");
  }
  Characters[InRow] = 0;
  ViewPrint("  %a\n\n", Characters);
}

BOOLEAN CheckTableChecksum(const UINT8* Data, UINT32 Length) {
  UINT8 Sum = 0;
  for (UINT32 Offset = 0; Offset < Length; ++Offset) Sum = static_cast<UINT8>(Sum + Data[Offset]);
  if (Sum != 0) {
    CountError();
    ViewPrintHighlighted(EFI_RED, "Table Checksum : FAILED (0x%X)\n\n", static_cast<UINT32>(Sum));
    return FALSE;
  }
  ViewPrintHighlighted(EFI_GREEN, "Table Checksum : OK\n\n");
  return TRUE;
}
