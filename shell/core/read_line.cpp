/*
 * Reads text from an open file and hands it out as CHAR16 strings. ReadLine works at the file's
 * current position and fetches one character per read, while ReturnLine calls it twice, first to
 * measure the line and then to fill a buffer of that size. The encoding is detected only at
 * position 0, so a caller must pass the same Ascii flag for every later line. ReadWholeText
 * rewinds the file and detects the encoding by itself.
 */
#include "shell/core/read_line.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

constexpr CHAR16 BYTE_ORDER_MARK = 0xFEFF;

// One character, or FALSE at the end of the file.
bool ReadChar(EFI_FILE_PROTOCOL* File, BOOLEAN Ascii, CHAR16* Char) {
  if (Ascii) {
    CHAR8 Byte = 0;
    UINTN Size = 1;
    if (EFI_ERROR(File->Read(File, &Size, &Byte)) || Size != 1) return false;
    *Char = static_cast<CHAR16>(static_cast<UINT8>(Byte));
    return true;
  }
  UINTN Size = sizeof(CHAR16);
  if (EFI_ERROR(File->Read(File, &Size, Char)) || Size != sizeof(CHAR16)) return false;
  return true;
}

// Away from position 0 the caller's flag stays as it is. A file too short to hold the mark counts
// as ASCII and is rewound.
void DetectEncoding(EFI_FILE_PROTOCOL* File, BOOLEAN* Ascii) {
  UINT64 Position = 0;
  if (EFI_ERROR(File->GetPosition(File, &Position)) || Position != 0) return;
  CHAR16 Mark = 0;
  UINTN Size = sizeof(Mark);
  if (!EFI_ERROR(File->Read(File, &Size, &Mark)) && Size == sizeof(Mark) && Mark == BYTE_ORDER_MARK) {
    *Ascii = FALSE;
    return;
  }
  *Ascii = TRUE;
  (void)File->SetPosition(File, 0);
}

}  // namespace

EFI_STATUS ReadLine(EFI_FILE_PROTOCOL* File, CHAR16* Buffer, UINTN* Size, BOOLEAN Truncate, BOOLEAN* Ascii) {
  if (File == nullptr || Size == nullptr || Ascii == nullptr || (Buffer == nullptr && *Size != 0)) {
    return EFI_INVALID_PARAMETER;
  }
  DetectEncoding(File, Ascii);
  // Taken after the detection, so a retry of a marked file's first line starts behind the mark.
  UINT64 Start = 0;
  (void)File->GetPosition(File, &Start);
  const UINTN Capacity = *Size / sizeof(CHAR16);
  UINTN Count = 0;
  bool Overflow = false;
  bool ReadAny = false;
  CHAR16 Char = 0;
  while (ReadChar(File, *Ascii, &Char)) {
    ReadAny = true;
    if (Char == u'\n') break;
    // One place stays free for the terminator.
    if (Count + 1 < Capacity) {
      Buffer[Count] = Char;
    } else {
      Overflow = true;
    }
    // Characters that found no room are counted too, so the size reported is the full one: "abcd"
    // in a buffer of 4 characters asks for 10 bytes.
    ++Count;
  }
  // A lone line feed is an empty line, not the end, and a last line without a line feed still
  // counts.
  if (!ReadAny) {
    if (Capacity != 0) Buffer[0] = 0;
    return EFI_END_OF_FILE;
  }
  if (Overflow || Capacity == 0) {
    if (!Truncate) {
      *Size = (Count + 1) * sizeof(CHAR16);
      (void)File->SetPosition(File, Start);
      return EFI_BUFFER_TOO_SMALL;
    }
    if (Capacity == 0) return EFI_BUFFER_TOO_SMALL;
    Count = Capacity - 1;
  }
  while (Count != 0 && Buffer[Count - 1] == u'\r') --Count;
  Buffer[Count] = 0;
  return EFI_SUCCESS;
}

CHAR16* ReturnLine(EFI_FILE_PROTOCOL* File, BOOLEAN* Ascii) {
  UINTN Size = 0;
  // With no room at all, even an empty line reports EFI_BUFFER_TOO_SMALL and asks for 2 bytes;
  // another status means there is no line to return.
  EFI_STATUS Status = ReadLine(File, nullptr, &Size, FALSE, Ascii);
  if (Status != EFI_BUFFER_TOO_SMALL) return nullptr;
  auto* Line = static_cast<CHAR16*>(AllocatePool(Size));
  if (Line == nullptr) return nullptr;
  Status = ReadLine(File, Line, &Size, FALSE, Ascii);
  if (EFI_ERROR(Status)) {
    FreePool(Line);
    return nullptr;
  }
  return Line;
}

CHAR16* ReadWholeText(EFI_FILE_PROTOCOL* File, UINTN* Length) {
  constexpr UINTN BLOCK_SIZE = 16000;
  if (File == nullptr || EFI_ERROR(File->SetPosition(File, 0))) return nullptr;
  UINTN Capacity = BLOCK_SIZE;
  UINTN Size = 0;
  POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocatePool(Capacity)));
  if (!Bytes) return nullptr;
  for (;;) {
    // Each read may deliver a full block, so that much room must be free: after 100 bytes only
    // 15900 are left and the buffer grows to 32000.
    if (Capacity - Size < BLOCK_SIZE) {
      auto* Grown = static_cast<UINT8*>(ReallocatePool(Bytes.Get(), Size, Capacity * 2));
      if (Grown == nullptr) return nullptr;
      (void)Bytes.Release();
      Bytes.Reset(Grown);
      Capacity *= 2;
    }
    UINTN Read = BLOCK_SIZE;
    if (EFI_ERROR(File->Read(File, &Read, Bytes.Get() + Size))) return nullptr;
    if (Read == 0) break;
    Size += Read;
  }
  const bool Unicode = Size >= 2 && Bytes.Get()[0] == 0xFF && Bytes.Get()[1] == 0xFE;
  // An odd last byte is dropped: 7 bytes with the mark give 2 characters.
  const UINTN Characters = Unicode ? (Size - 2) / sizeof(CHAR16) : Size;
  auto* Text = static_cast<CHAR16*>(AllocatePool((Characters + 1) * sizeof(CHAR16)));
  if (Text == nullptr) return nullptr;
  if (Unicode) {
    CopyMem(Text, Bytes.Get() + 2, Characters * sizeof(CHAR16));
  } else {
    for (UINTN Index = 0; Index < Characters; ++Index) Text[Index] = Bytes.Get()[Index];
  }
  Text[Characters] = 0;
  if (Length != nullptr) *Length = Characters;
  return Text;
}
