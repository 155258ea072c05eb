#include "shell/commands/hexedit/hex_buffer.h"

#include "platform/runtime/status_or.h"

namespace {

UINTN Larger(UINTN Left, UINTN Right) { return Left > Right ? Left : Right; }

}  // namespace

UINTN LineCount(const BUFFER_IMAGE& Image) {
  return Larger(Larger(1, (Image.Size + HEX_LINE_BYTES - 1) / HEX_LINE_BYTES), CursorRow(Image));
}

UINTN LineSize(const BUFFER_IMAGE& Image, UINTN Row) {
  const UINTN Start = (Row - 1) * HEX_LINE_BYTES;
  if (Start >= Image.Size) return 0;
  const UINTN Left = Image.Size - Start;
  return Left < HEX_LINE_BYTES ? Left : HEX_LINE_BYTES;
}

void TakeBytes(BUFFER_IMAGE& Image, POOL_PTR<UINT8> Bytes, UINTN Size, HEX_SOURCE Source) {
  Image.Bytes = static_cast<POOL_PTR<UINT8>&&>(Bytes);
  Image.Size = Size;
  Image.Capacity = Size;
  Image.LoadedSize = Size;
  Image.Source = static_cast<HEX_SOURCE&&>(Source);
  Image.Offset = 0;
  Image.LowDigit = FALSE;
  Image.LowVisibleRow = 1;
  Image.Modified = FALSE;
  Image.BlockStart = 0;
  Image.BlockEnd = 0;
  Image.MousePosition = {2, 10};
}

void MoveCursorToByte(BUFFER_IMAGE& Image, UINTN Offset, BOOLEAN LowDigit) {
  Image.Offset = Offset;
  Image.LowDigit = LowDigit;
  const UINTN Row = CursorRow(Image);
  if (Row < Image.LowVisibleRow) Image.LowVisibleRow = Row;
  if (Row >= Image.LowVisibleRow + Image.TextRows) Image.LowVisibleRow = Row + 1 - Image.TextRows;
}

EFI_STATUS InsertBytes(BUFFER_IMAGE& Image, UINTN Offset, const UINT8* Data, UINTN Count) {
  if (Count > ~static_cast<UINTN>(0) - Image.Size) return EFI_OUT_OF_RESOURCES;
  if (Image.Size + Count > Image.Capacity) {
    // Room for more than this insert, so that typing at the end does not
    // copy the buffer at every byte.
    const UINTN Capacity = Image.Size + Count + Image.Size / 2 + HEX_LINE_BYTES;
    auto* Grown = static_cast<UINT8*>(ReallocatePool(Image.Bytes.Get(), Image.Capacity, Capacity));
    if (Grown == nullptr) return EFI_OUT_OF_RESOURCES;
    (void)Image.Bytes.Release();
    Image.Bytes.Reset(Grown);
    Image.Capacity = Capacity;
  }
  UINT8* Bytes = Image.Bytes.Get();
  CopyMem(Bytes + Offset + Count, Bytes + Offset, Image.Size - Offset);
  CopyMem(Bytes + Offset, Data, Count);
  Image.Size += Count;
  Image.Modified = TRUE;
  return EFI_SUCCESS;
}

void DeleteBytes(BUFFER_IMAGE& Image, UINTN Offset, UINTN Count) {
  UINT8* Bytes = Image.Bytes.Get();
  CopyMem(Bytes + Offset, Bytes + Offset + Count, Image.Size - Offset - Count);
  Image.Size -= Count;
  Image.Modified = TRUE;
}

// On a byte, the digit shifts in from the right ("4" then "1" on 0x00 makes
// 0x41): the high digit moves on to the low one, the low one to the next
// byte. Past the last byte the digit is a new byte of that value, and the
// cursor stays on its low digit.
EFI_STATUS TypeHexDigit(BUFFER_IMAGE& Image, UINT8 Digit) {
  if (Image.Offset >= Image.Size) {
    TRY_STATUS(InsertBytes(Image, Image.Size, &Digit, 1));
    MoveCursorToByte(Image, Image.Size - 1, TRUE);
    return EFI_SUCCESS;
  }
  UINT8& Byte = Image.Bytes[Image.Offset];
  Byte = static_cast<UINT8>((Byte << 4) | Digit);
  Image.Modified = TRUE;
  if (!Image.LowDigit) {
    MoveCursorToByte(Image, Image.Offset, TRUE);
  } else {
    MoveCursorToByte(Image, Image.Offset + 1, FALSE);
  }
  return EFI_SUCCESS;
}

BOOLEAN IsSelected(const BUFFER_IMAGE& Image, UINTN Offset) {
  if (Image.BlockStart == 0 || Image.BlockEnd == 0) return FALSE;
  return Offset + 1 >= Image.BlockStart && Offset + 1 <= Image.BlockEnd ? TRUE : FALSE;
}
