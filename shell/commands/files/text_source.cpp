/*
 * Reads a whole file or stream into memory, turns it into 16-bit text and hands it out one line at
 * a time. Load must succeed before NextLine has anything to return. NextLine cuts lines in place
 * by writing terminators into the shared buffer, so a text can be walked only once per Load.
 */
#include "shell/commands/files/text_source.h"

#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "shell/lib/library_state.h"

namespace {

constexpr UINTN CHUNK_SIZE = 4096;

}  // namespace

EFI_STATUS TEXT_SOURCE::Load(SHELL_FILE_HANDLE Handle) {
  POOL_PTR<UINT8> Bytes;
  UINTN Size = 0;
  UINTN Capacity = 0;
  for (;;) {
    // Every read needs a full chunk of free room. The buffer starts at 16384 bytes and doubles: at
    // Size 12288 the next chunk just fits, at 16384 it grows to 32768.
    if (Size + CHUNK_SIZE > Capacity) {
      const UINTN NewCapacity = Capacity == 0 ? CHUNK_SIZE * 4 : Capacity * 2;
      POOL_PTR<UINT8> Grown(static_cast<UINT8*>(AllocatePool(NewCapacity)));
      if (Grown.Get() == nullptr) return EFI_OUT_OF_RESOURCES;
      if (Size != 0) __builtin_memcpy(Grown.Get(), Bytes.Get(), Size);
      Bytes = static_cast<POOL_PTR<UINT8>&&>(Grown);
      Capacity = NewCapacity;
    }
    UINTN Read = CHUNK_SIZE;
    TRY_STATUS(gEfiShellProtocol->ReadFile(Handle, &Read, Bytes.Get() + Size));
    // A short read only advances Size by what arrived; zero bytes mark the end.
    if (Read == 0) break;
    Size += Read;
  }
  const UINT8* Data = Bytes.Get();
  const bool Wide = Size >= 2 && Data[0] == 0xFF && Data[1] == 0xFE;
  const UINTN Start = Wide ? 2 : 0;
  // An odd last byte is dropped: 7 bytes with the mark give (7 - 2) / 2 = 2 characters.
  const UINTN Characters = Wide ? (Size - Start) / 2 : Size;
  // The spare character gives NextLine room to terminate a last line that has no newline.
  Text_ = AllocateArray<CHAR16>(Characters + 1);
  if (Text_.Get() == nullptr) return EFI_OUT_OF_RESOURCES;
  for (UINTN I = 0; I < Characters; ++I) {
    Text_.Get()[I] = Wide ? static_cast<CHAR16>(Data[Start + 2 * I] | (Data[Start + 2 * I + 1] << 8)) : Data[I];
  }
  Length_ = Characters;
  Position_ = 0;
  return EFI_SUCCESS;
}

const CHAR16* TEXT_SOURCE::NextLine() {
  if (Text_.Get() == nullptr || Position_ >= Length_) return nullptr;
  CHAR16* Line = Text_.Get() + Position_;
  UINTN End = Position_;
  while (End < Length_ && Text_.Get()[End] != u'\n') ++End;
  // After an unterminated last line this is Length_ + 1, which the >= test above also takes as the
  // end.
  Position_ = End + 1;
  // For "a\r\n" End is 2 and Cut moves back to 1. The loop stops at the start of the line, so an
  // empty line comes back as an empty string, not as nullptr.
  UINTN Cut = End;
  while (Cut > static_cast<UINTN>(Line - Text_.Get()) && Text_.Get()[Cut - 1] == u'\r') --Cut;
  Text_.Get()[Cut] = 0;
  return Line;
}
