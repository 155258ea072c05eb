/*
 * Presents a one-byte-per-character file through the UEFI file protocol as if it held UCS-2 text.
 * CreateAsciiFileWrapper fills a protocol table whose functions get back from the handle to their
 * ASCII_FILE record and from there to the wrapped file. Only reading and writing convert data; the
 * rest forward, with closing and deleting also freeing the record. Reading, writing the mark and
 * seeking share BomDelivered, which decides whether the next read at position 0 starts with the
 * mark.
 */
#include "shell/core/ascii_file.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"

namespace {

EFI_FILE_PROTOCOL* Inner(EFI_FILE_PROTOCOL* This) { return FileHandleRecord<ASCII_FILE>(This)->Wrapped; }

// The bytes are read into the top of the caller's buffer and widened upwards
// from its start: character k lands below byte k + BOM of the read, so no
// byte is overwritten before it is widened and no second buffer is needed.
EFI_STATUS EFIAPI AsciiRead(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer) {
  if (BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  // Sizes are in bytes, and an odd one is rounded down: 7 bytes hold 3 characters.
  const UINTN Characters = *BufferSize / sizeof(CHAR16);
  if (Characters == 0) {
    *BufferSize = 0;
    return EFI_SUCCESS;
  }
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  ASCII_FILE* Ascii = FileHandleRecord<ASCII_FILE>(This);
  EFI_FILE_PROTOCOL* File = Ascii->Wrapped;
  UINT64 Position = 1;
  // When the position can't be read, any value but 0 will do: the read then counts as one from the
  // middle of the file and gets no mark.
  if (EFI_ERROR(File->GetPosition(File, &Position))) Position = 1;
  const UINTN Bom = Position == 0 && !Ascii->BomDelivered ? 1 : 0;
  UINTN Bytes = Characters - Bom;
  auto* Wide = static_cast<CHAR16*>(Buffer);
  // With an 8-byte buffer at position 0, Characters is 4, Bom 1 and Bytes 3, so the bytes land at
  // offsets 5 to 7 and are widened to offsets 2, 4 and 6.
  UINT8* Narrow = static_cast<UINT8*>(Buffer) + Characters * sizeof(CHAR16) - Bytes;
  // With room for one character and the mark due, nothing is read and the file stays at position
  // 0; BomDelivered then lets the next read move on.
  if (Bytes != 0) {
    const EFI_STATUS Status = File->Read(File, &Bytes, Narrow);
    if (EFI_ERROR(Status)) {
      *BufferSize = 0;
      return Status;
    }
  }
  if (Bom != 0) {
    Wide[0] = UNICODE_BOM;
    // Set only after the read succeeded, so a failed first read leaves the mark due for the next
    // try.
    Ascii->BomDelivered = TRUE;
  }
  // The index must rise: going down, the wide characters would overwrite bytes not yet widened.
  // Bytes is now the count actually read, so a short read widens only that many.
  for (UINTN Index = 0; Index < Bytes; ++Index) Wide[Index + Bom] = Narrow[Index];
  *BufferSize = (Bytes + Bom) * sizeof(CHAR16);
  return EFI_SUCCESS;
}

// Only the characters within the byte count are written, up to a NUL; a
// byte-order mark has no place in an ASCII file and is dropped.
EFI_STATUS EFIAPI AsciiWrite(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, const VOID* Buffer) {
  if (BufferSize == nullptr || (Buffer == nullptr && *BufferSize != 0)) return EFI_INVALID_PARAMETER;
  const auto* Wide = static_cast<const CHAR16*>(Buffer);
  UINTN Length = *BufferSize / sizeof(CHAR16);
  if (Length != 0 && Wide[0] == UNICODE_BOM) {
    ++Wide;
    --Length;
  }
  UINTN End = 0;
  while (End < Length && Wide[End] != 0) ++End;
  // An empty text, a lone mark or a leading NUL succeeds without touching the wrapped file.
  if (End == 0) return EFI_SUCCESS;
  POOL_PTR<CHAR8> Narrow = AllocateArray<CHAR8>(End);
  if (!Narrow) return EFI_OUT_OF_RESOURCES;
  // Only the low byte is kept, so values up to 0xFF come back unchanged through AsciiRead.
  for (UINTN Index = 0; Index < End; ++Index) Narrow[Index] = static_cast<CHAR8>(Wide[Index]);
  EFI_FILE_PROTOCOL* File = Inner(This);
  // A separate count, because the wrapped file counts narrow bytes while the caller's *BufferSize
  // is in UCS-2 bytes and stays as passed.
  UINTN Written = End;
  return File->Write(File, &Written, Narrow.Get());
}

EFI_STATUS EFIAPI AsciiOpen(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                            UINT64 OpenMode, UINT64 Attributes) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  // The new handle comes straight from the wrapped file and gets no wrapper here.
  return File->Open(File, NewHandle, FileName, OpenMode, Attributes);
}

EFI_STATUS EFIAPI AsciiClose(EFI_FILE_PROTOCOL* This) {
  // Fetched before the record is freed, since the pointer lives in that record.
  EFI_FILE_PROTOCOL* File = Inner(This);
  FreePool(FileHandleRecord<ASCII_FILE>(This));
  return File->Close(File);
}

// Delete closes the wrapped file too (UEFI 2.10, 13.5.1.4), so the wrapper goes.
EFI_STATUS EFIAPI AsciiDelete(EFI_FILE_PROTOCOL* This) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  FreePool(FileHandleRecord<ASCII_FILE>(This));
  return File->Delete(File);
}

EFI_STATUS EFIAPI AsciiGetPosition(EFI_FILE_PROTOCOL* This, UINT64* Position) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  // The position counts bytes of the ASCII file, so it grows by one, not two, for each character
  // read.
  return File->GetPosition(File, Position);
}

EFI_STATUS EFIAPI AsciiSetPosition(EFI_FILE_PROTOCOL* This, UINT64 Position) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  TRY_STATUS(File->SetPosition(File, Position));
  // Going back to the start makes the mark due again, but only once the seek has succeeded.
  if (Position == 0) FileHandleRecord<ASCII_FILE>(This)->BomDelivered = FALSE;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI AsciiGetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN* BufferSize,
                               VOID* Buffer) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  return File->GetInfo(File, InformationType, BufferSize, Buffer);
}

EFI_STATUS EFIAPI AsciiSetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN BufferSize,
                               const VOID* Buffer) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  return File->SetInfo(File, InformationType, BufferSize, Buffer);
}

EFI_STATUS EFIAPI AsciiFlush(EFI_FILE_PROTOCOL* This) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  return File->Flush(File);
}

}  // namespace

EFI_FILE_PROTOCOL* CreateAsciiFileWrapper(EFI_FILE_PROTOCOL* Wrapped) {
  if (Wrapped == nullptr) return nullptr;
  auto* Ascii = PoolNew<ASCII_FILE>();
  if (Ascii == nullptr) return nullptr;
  // This revision of the protocol ends at Flush, so the four Ex members that follow stay null.
  Ascii->File = EFI_FILE_PROTOCOL{EFI_FILE_PROTOCOL_REVISION,
                                  AsciiOpen,
                                  AsciiClose,
                                  AsciiDelete,
                                  AsciiRead,
                                  AsciiWrite,
                                  AsciiGetPosition,
                                  AsciiSetPosition,
                                  AsciiGetInfo,
                                  AsciiSetInfo,
                                  AsciiFlush,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr};
  Ascii->Wrapped = Wrapped;
  return &Ascii->File;
}
