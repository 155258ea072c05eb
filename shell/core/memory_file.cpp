/*
 * Keeps a growing byte buffer behind an EFI_FILE_PROTOCOL, so that what one side writes the other
 * can read back. CreateMemFile allocates the record and hands out the File inside it; the calls
 * get from that handle back to the record with FileHandleRecord. Reads and writes share one
 * Position, so a reader has to set it back first, as the pipe code does with 0. Store alone grows
 * the buffer, for writes and for the opening byte-order mark.
 */
#include "shell/core/memory_file.h"

#include "platform/runtime/pool.h"

namespace {

constexpr UINTN GROWTH_SLACK = 1024;
constexpr UINT64 POSITION_END_OF_FILE = ~0ULL;

EFI_STATUS Store(MEM_FILE* Mem, const VOID* Data, UINTN Size) {
  if (Mem->Position + Size > Mem->BufferSize) {
    // At least doubling: growing by each write's size alone copies the whole
    // buffer on every write, which makes a pipe quadratic in its output.
    UINTN NewSize = Mem->BufferSize + Size + GROWTH_SLACK;
    // A buffer of 5000 bytes that lacks room for 100 more gets 10000, since 5000 + 100 + 1024 is
    // less; an empty one taking 2 bytes gets 1026.
    if (NewSize < 2 * Mem->BufferSize) NewSize = 2 * Mem->BufferSize;
    auto* Grown = static_cast<UINT8*>(ReallocatePool(Mem->Buffer, Mem->BufferSize, NewSize));
    // The record changes only after this check, so a failed growth leaves size and position as
    // they were.
    if (Grown == nullptr) return EFI_OUT_OF_RESOURCES;
    Mem->Buffer = Grown;
    Mem->BufferSize = NewSize;
  }
  CopyMem(Mem->Buffer + Mem->Position, Data, Size);
  Mem->Position += Size;
  // Writing truncates: what lay behind the written bytes is gone.
  Mem->FileSize = Mem->Position;
  return EFI_SUCCESS;
}

// A Unicode file stores the bytes as they come. Otherwise each CHAR16 is cut to its low 8 bits, so
// 10 bytes of input store 5; *BufferSize stays 10, which tells the caller that all its input was
// taken.
EFI_STATUS EFIAPI MemWrite(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, const VOID* Buffer) {
  if (BufferSize == nullptr || (Buffer == nullptr && *BufferSize != 0)) return EFI_INVALID_PARAMETER;
  MEM_FILE* Mem = FileHandleRecord<MEM_FILE>(This);
  if (Mem->Unicode) return Store(Mem, Buffer, *BufferSize);
  const UINTN Length = *BufferSize / sizeof(CHAR16);
  if (Length == 0) return EFI_SUCCESS;
  POOL_PTR<CHAR8> Narrow = AllocateArray<CHAR8>(Length);
  if (!Narrow) return EFI_OUT_OF_RESOURCES;
  const auto* Wide = static_cast<const CHAR16*>(Buffer);
  for (UINTN Index = 0; Index < Length; ++Index) Narrow[Index] = static_cast<CHAR8>(Wide[Index]);
  return Store(Mem, Narrow.Get(), Length);
}

EFI_STATUS EFIAPI MemRead(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer) {
  if (BufferSize == nullptr || (Buffer == nullptr && *BufferSize != 0)) return EFI_INVALID_PARAMETER;
  MEM_FILE* Mem = FileHandleRecord<MEM_FILE>(This);
  // Cannot wrap below zero: Store leaves Position equal to FileSize, reads advance by at most
  // Left, and MemSetPosition refuses anything beyond the end. At the end a read succeeds with size
  // 0.
  const UINTN Left = Mem->FileSize - Mem->Position;
  const UINTN Size = *BufferSize < Left ? *BufferSize : Left;
  CopyMem(Buffer, Mem->Buffer + Mem->Position, Size);
  Mem->Position += Size;
  *BufferSize = Size;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI MemGetPosition(EFI_FILE_PROTOCOL* This, UINT64* Position) {
  if (Position == nullptr) return EFI_INVALID_PARAMETER;
  *Position = FileHandleRecord<MEM_FILE>(This)->Position;
  return EFI_SUCCESS;
}

// All ones means the end of the file (UEFI 2.10, 13.5.1.9).
EFI_STATUS EFIAPI MemSetPosition(EFI_FILE_PROTOCOL* This, UINT64 Position) {
  MEM_FILE* Mem = FileHandleRecord<MEM_FILE>(This);
  if (Position == POSITION_END_OF_FILE) Position = Mem->FileSize;
  if (Position > Mem->FileSize) return EFI_INVALID_PARAMETER;
  Mem->Position = static_cast<UINTN>(Position);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI MemGetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN* BufferSize,
                             VOID* Buffer) {
  if (InformationType == nullptr || BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  if (*InformationType != EFI_FILE_INFO::GUID) return EFI_UNSUPPORTED;
  // A caller may ask with size 0 first, learn the size needed, then call again.
  if (*BufferSize < sizeof(EFI_FILE_INFO) || Buffer == nullptr) {
    *BufferSize = sizeof(EFI_FILE_INFO);
    return EFI_BUFFER_TOO_SMALL;
  }
  auto* Info = static_cast<EFI_FILE_INFO*>(Buffer);
  ZeroMem(Info, sizeof(EFI_FILE_INFO));
  Info->Size = sizeof(EFI_FILE_INFO);
  Info->FileSize = FileHandleRecord<MEM_FILE>(This)->FileSize;
  Info->PhysicalSize = Info->FileSize;
  *BufferSize = sizeof(EFI_FILE_INFO);
  return EFI_SUCCESS;
}

// Delete closes the handle as well (UEFI 2.10, 13.5.1.4), so both free it.
EFI_STATUS EFIAPI MemClose(EFI_FILE_PROTOCOL* This) {
  MEM_FILE* Mem = FileHandleRecord<MEM_FILE>(This);
  FreePool(Mem->Buffer);
  FreePool(Mem);
  return EFI_SUCCESS;
}

constexpr EFI_FILE_PROTOCOL MakeMemFileProtocol() {
  EFI_FILE_PROTOCOL File = MakeFileProtocol();
  File.Close = MemClose;
  File.Delete = MemClose;
  File.Read = MemRead;
  File.Write = MemWrite;
  File.GetPosition = MemGetPosition;
  File.SetPosition = MemSetPosition;
  File.GetInfo = MemGetInfo;
  return File;
}

}  // namespace

EFI_FILE_PROTOCOL* CreateMemFile(BOOLEAN Unicode) {
  POOL_PTR<MEM_FILE> Mem(PoolNew<MEM_FILE>());
  if (!Mem) return nullptr;
  Mem->File = MakeMemFileProtocol();
  Mem->Unicode = Unicode;
  if (Unicode) {
    const CHAR16 Bom = UNICODE_BOM;
    // Returning here lets the POOL_PTR free the record; on success Release passes it to the
    // caller, and MemClose frees it.
    if (EFI_ERROR(Store(Mem.Get(), &Bom, sizeof(Bom)))) return nullptr;
  }
  return &Mem.Release()->File;
}
