/*
 * Loads the hex editor's bytes from a file, from blocks of a disk or from a memory range, and
 * writes the latter two back. Each reader fills a LOADED_SOURCE with the bytes and a description
 * of their origin, which WriteRangeBack later uses to find the same range again. Disk access in
 * both directions looks the device up through its mapping and passes through a TRANSFER_BUFFER.
 * The readers put their messages on the status bar themselves, while WriteRangeBack returns just a
 * status and leaves the message to its caller.
 */
#include "shell/commands/hexedit/hex_sources.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/device_path.h"
#include "shell/commands/edit/editor_files.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/hexedit/hexedit_strings.h"
#include "shell/lib/library_state.h"

namespace {

// The Block I/O of the device a mapping names.
EFI_BLOCK_IO_PROTOCOL* BlockIoOf(const CHAR16* Disk) {
  const EFI_DEVICE_PATH_PROTOCOL* Path = gEfiShellProtocol->GetDevicePathFromMap(Disk);
  if (Path == nullptr) return nullptr;
  // LocateDevicePath advances the pointer it is given, not the path behind it, so the shell's own
  // path stays unchanged.
  auto* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path);
  EFI_HANDLE Handle = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_BLOCK_IO_PROTOCOL::GUID, &Remaining, &Handle))) return nullptr;
  STATUS_OR<EFI_BLOCK_IO_PROTOCOL*> BlockIo = HandleProtocolOf<EFI_BLOCK_IO_PROTOCOL>(Handle);
  return BlockIo.IsError() ? nullptr : BlockIo.Value();
}

// The bytes of a range, or nullptr: a size that does not fit in memory's
// addresses is as much too large as one the pool cannot give.
POOL_PTR<UINT8> AllocateRange(UINT64 Size) {
  // Also keeps the + 1 below from wrapping to 0.
  if (Size >= ~static_cast<UINTN>(0)) return {};
  // The extra byte gives an empty range a real allocation, so nullptr means failure and nothing
  // else.
  return POOL_PTR<UINT8>(static_cast<UINT8*>(AllocatePool(static_cast<UINTN>(Size) + 1)));
}

// Block I/O wants its buffers aligned as the device says (IoAlign, a power
// of two; 0 and 1 mean any address): the transfer goes through a buffer of
// its own, aligned inside a larger pool allocation.
class TRANSFER_BUFFER {
 public:
  TRANSFER_BUFFER(UINTN Size, UINT32 IoAlign) {
    const UINTN Align = IoAlign > 1 ? IoAlign : 1;
    // Size + Align must not wrap. On this return, or when the pool is empty, Aligned_ stays
    // nullptr, which callers test through Get.
    if (Size > ~static_cast<UINTN>(0) - Align) return;
    Memory_.Reset(static_cast<UINT8*>(AllocatePool(Size + Align)));
    if (!Memory_) return;
    const UINTN Address = reinterpret_cast<UINTN>(Memory_.Get());
    // For Align 512 and an address of 4112 the remainder is 16, so 496 bytes are skipped to reach
    // 4608. The outer remainder turns a skip of 512 into 0 when the address is already aligned.
    Aligned_ = Memory_.Get() + ((Align - Address % Align) % Align);
  }
  UINT8* Get() const { return Aligned_; }

 private:
  // Keeps the address the pool gave, which is the one to free; the pointer from Get is valid only
  // as long as this object.
  POOL_PTR<UINT8> Memory_;
  UINT8* Aligned_ = nullptr;
};

}  // namespace

EFI_STATUS ReadFileSource(const CHAR16* Name, STATUS_BAR& Status, LOADED_SOURCE* Loaded) {
  BOOLEAN ReadOnly = FALSE;
  const EFI_STATUS Read = ReadWholeFile(Name, &Loaded->Bytes, &Loaded->Size, &ReadOnly);
  if (Read == EFI_NOT_FOUND) {
    // A missing file is not an error if it can be created: the buffer then starts empty under that
    // name.
    TRY_STATUS(ProbeNewFile(Name, Status));
    Loaded->Size = 0;
  } else if (Read == EFI_INVALID_PARAMETER) {
    Status.Show(STR_EDITOR_DIRECTORY_NOT_EDITED.Id);
    return Read;
  } else if (EFI_ERROR(Read)) {
    Status.Show(STR_HEX_READ_ERROR.Id, Name, Read);
    return Read;
  }
  Loaded->Source.Type = BUFFER_FILE;
  Loaded->Source.Name.Reset(StrDup(Name));
  Loaded->Source.ReadOnly = ReadOnly;
  return Loaded->Source.Name ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS ReadDiskSource(const CHAR16* Disk, UINT64 First, UINT64 Count, STATUS_BAR& Status,
                          LOADED_SOURCE* Loaded) {
  EFI_BLOCK_IO_PROTOCOL* BlockIo = BlockIoOf(Disk);
  if (BlockIo == nullptr) {
    Status.Show(STR_HEX_NO_DEVICE.Id);
    return EFI_NOT_FOUND;
  }
  const EFI_LBA Last = BlockIo->Media->LastBlock;
  // The order keeps the unsigned subtractions from wrapping, and no sum First + Count is formed
  // that could overflow. With Last 99 and First 90, a count of 10 passes (9 > 9 is false) and 11
  // is refused.
  if (Count == 0 || First > Last || Count - 1 > Last - First) {
    Status.Show(STR_HEX_BAD_RANGE.Id);
    return EFI_INVALID_PARAMETER;
  }
  const UINT32 BlockSize = BlockIo->Media->BlockSize;
  // Tests by division that the product below fits in 64 bits.
  if (Count > ~static_cast<UINT64>(0) / BlockSize) {
    Status.Show(STR_HEX_BAD_RANGE.Id);
    return EFI_INVALID_PARAMETER;
  }
  const UINT64 Size = Count * BlockSize;
  POOL_PTR<UINT8> Bytes = AllocateRange(Size);
  // When AllocateRange failed, Size may not even fit a UINTN, so it is not converted and the size
  // is 0.
  const TRANSFER_BUFFER Transfer(Bytes ? static_cast<UINTN>(Size) : 0, BlockIo->Media->IoAlign);
  // ReadBlocks runs only when both buffers exist. A lack of memory is reported like a failed read,
  // so asking for too large a range does not end the editor.
  if (!Bytes || Transfer.Get() == nullptr ||
      EFI_ERROR(BlockIo->ReadBlocks(BlockIo, BlockIo->Media->MediaId, First, static_cast<UINTN>(Size),
                                    Transfer.Get()))) {
    Status.Show(STR_HEX_READ_DISK_FAILED.Id);
    return EFI_LOAD_ERROR;
  }
  // The aligned address cannot be handed over as a pool pointer, so the bytes are copied into
  // their own allocation.
  CopyMem(Bytes.Get(), Transfer.Get(), static_cast<UINTN>(Size));
  Loaded->Bytes = static_cast<POOL_PTR<UINT8>&&>(Bytes);
  Loaded->Size = static_cast<UINTN>(Size);
  Loaded->Source.Type = BUFFER_DISK;
  Loaded->Source.Name.Reset(StrDup(Disk));
  // For a disk, Offset and Size count blocks; for memory they are an address and a number of
  // bytes.
  Loaded->Source.Offset = First;
  Loaded->Source.Size = Count;
  Loaded->Source.BlockSize = BlockSize;
  return Loaded->Source.Name ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS ReadMemorySource(EFI_CPU_IO2_PROTOCOL* CpuIo, UINT64 Address, UINT64 Size, STATUS_BAR& Status,
                            LOADED_SOURCE* Loaded) {
  if (CpuIo == nullptr) {
    Status.Show(STR_HEX_NO_CPU_IO.Id);
    return EFI_UNSUPPORTED;
  }
  POOL_PTR<UINT8> Bytes = AllocateRange(Size);
  if (!Bytes) {
    Status.Show(STR_HEX_READ_MEMORY_FAILED.Id);
    return EFI_OUT_OF_RESOURCES;
  }
  // An empty range is not read at all and gives an empty buffer.
  if (Size != 0 && EFI_ERROR(CpuIo->Mem.Read(CpuIo, EfiCpuIoWidthUint8, Address, static_cast<UINTN>(Size),
                                             Bytes.Get()))) {
    Status.Show(STR_HEX_MEMORY_NOT_ACCESSIBLE.Id);
    return EFI_LOAD_ERROR;
  }
  Loaded->Bytes = static_cast<POOL_PTR<UINT8>&&>(Bytes);
  Loaded->Size = static_cast<UINTN>(Size);
  Loaded->Source.Type = BUFFER_MEMORY;
  Loaded->Source.Offset = Address;
  Loaded->Source.Size = Size;
  return EFI_SUCCESS;
}

// Writes Image.Size bytes without comparing them with the range; SaveHexBuffer has to call
// CheckRangeLength first.
EFI_STATUS WriteRangeBack(const BUFFER_IMAGE& Image, EFI_CPU_IO2_PROTOCOL* CpuIo) {
  const HEX_SOURCE& Source = Image.Source;
  if (Source.Type == BUFFER_MEMORY) {
    if (CpuIo == nullptr) return EFI_UNSUPPORTED;
    if (Image.Size == 0) return EFI_SUCCESS;
    return CpuIo->Mem.Write(CpuIo, EfiCpuIoWidthUint8, Source.Offset, Image.Size, Image.Bytes.Get());
  }
  // The device is looked up again by its mapping name, so a mapping that no longer leads to one
  // fails here before anything is written.
  EFI_BLOCK_IO_PROTOCOL* BlockIo = BlockIoOf(Source.Name.Get());
  if (BlockIo == nullptr) return EFI_NOT_FOUND;
  const TRANSFER_BUFFER Transfer(Image.Size, BlockIo->Media->IoAlign);
  if (Transfer.Get() == nullptr) return EFI_OUT_OF_RESOURCES;
  CopyMem(Transfer.Get(), Image.Bytes.Get(), Image.Size);
  TRY_STATUS(BlockIo->WriteBlocks(BlockIo, BlockIo->Media->MediaId, Source.Offset, Image.Size, Transfer.Get()));
  // The device may still hold the blocks in a cache, so the save counts as done only when the
  // flush succeeds too.
  return BlockIo->FlushBlocks(BlockIo);
}
