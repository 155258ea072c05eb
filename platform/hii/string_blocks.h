// Writing the string information blocks of a string package (UEFI 2.10,
// 33.3.6), shared by the message-table builder and the HII database, which
// writes a package again after its strings changed.
#pragma once

#include "platform/uefi/protocols/hii.h"

// Appends bytes at a running offset; a null Output only measures, so one
// routine both sizes and fills a package. Packages have no alignment, so every
// record goes in by copying bytes.
struct BYTE_WRITER {
  UINT8* Output;
  UINTN Offset;

  void Put(const void* Bytes, UINTN Size);
  void PutByte(UINT8 Byte) { Put(&Byte, 1); }
  void PutAt(UINTN At, const void* Bytes, UINTN Size);
};

// SKIP1 and SKIP2 blocks that step over Count ids.
void WriteSkipBlocks(BYTE_WRITER& Writer, UINTN Count);
// One STRING_UCS2 block; Text is Size bytes of UCS-2 (any alignment) ending in
// its NUL.
void WriteUcs2Block(BYTE_WRITER& Writer, const void* Text, UINTN Size);
