/*
 * Serializes string package records through a writer whose offset advances whether or not there is
 * an output buffer.
 */
#include "platform/hii/string_blocks.h"

#include "platform/runtime/pool.h"

void BYTE_WRITER::Put(const void* Bytes, UINTN Size) {
  if (Output != nullptr) CopyMem(Output + Offset, Bytes, Size);
  Offset += Size;
}

void BYTE_WRITER::PutAt(UINTN At, const void* Bytes, UINTN Size) {
  if (Output != nullptr) CopyMem(Output + At, Bytes, Size);
}

void WriteSkipBlocks(BYTE_WRITER& Writer, UINTN Count) {
  // A Count of 0 writes nothing. 70000 takes two SKIP2 blocks, 65535 and then 4465; a remainder of
  // 255 or less takes one SKIP1.
  while (Count > 0) {
    if (Count <= 0xFF) {
      Writer.PutByte(EFI_HII_SIBT_SKIP1);
      Writer.PutByte(static_cast<UINT8>(Count));
      return;
    }
    const UINT16 Step = Count > 0xFFFF ? 0xFFFF : static_cast<UINT16>(Count);
    Writer.PutByte(EFI_HII_SIBT_SKIP2);
    Writer.Put(&Step, sizeof(Step));
    Count -= Step;
  }
}

void WriteUcs2Block(BYTE_WRITER& Writer, const void* Text, UINTN Size) {
  Writer.PutByte(EFI_HII_SIBT_STRING_UCS2);
  Writer.Put(Text, Size);
}
