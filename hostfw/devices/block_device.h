// Block I/O (UEFI 2.10, 13.9) over a raw host file or over a sparse in-memory
// disk, whole or one partition of it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/uefi/protocols/block_io.h"

namespace hostfw {

constexpr UINT32 BLOCK_SIZE = 512;

// Where the blocks live. Blocks never written read as zeros on a memory disk.
class BLOCK_STORE {
 public:
  // A raw file; Fd is owned and closed by the store.
  static std::shared_ptr<BLOCK_STORE> OverFile(int Fd, UINT64 Blocks);
  static std::shared_ptr<BLOCK_STORE> InMemory(UINT64 Blocks);
  ~BLOCK_STORE();

  UINT64 Blocks() const { return BlockCount; }
  // Reads and writes that touch Lba fail from now on (fault injection).
  void MarkBad(UINT64 Lba) { Bad.insert(Lba); }
  bool Read(UINT64 Lba, UINT64 Count, UINT8* Buffer) const;
  bool Write(UINT64 Lba, UINT64 Count, const UINT8* Buffer);
  bool Flush();

 private:
  BLOCK_STORE(int Fd, UINT64 Blocks) : Fd(Fd), BlockCount(Blocks) {}

  int Fd;
  UINT64 BlockCount;
  std::map<UINT64, std::vector<UINT8>> Memory;
  std::set<UINT64> Bad;

  bool TouchesBad(UINT64 Lba, UINT64 Count) const;
};

class BLOCK_DEVICE {
 public:
  // The blocks FirstLba .. FirstLba + Blocks - 1 of Store.
  BLOCK_DEVICE(std::shared_ptr<BLOCK_STORE> Store, UINT64 FirstLba, UINT64 Blocks, bool ReadOnly, bool Removable,
               bool Partition);
  BLOCK_DEVICE(const BLOCK_DEVICE&) = delete;
  BLOCK_DEVICE& operator=(const BLOCK_DEVICE&) = delete;

  EFI_BLOCK_IO_PROTOCOL* Protocol() { return &Io.Protocol; }
  // An empty drive: reads and writes answer EFI_NO_MEDIA.
  void RemoveMedia() { TheMedia.MediaPresent = FALSE; }
  const EFI_BLOCK_IO_MEDIA& Media() const { return TheMedia; }

 private:
  struct IO {
    EFI_BLOCK_IO_PROTOCOL Protocol;
    BLOCK_DEVICE* Owner;
  };
  static BLOCK_DEVICE* From(EFI_BLOCK_IO_PROTOCOL* This);
  static EFI_STATUS EFIAPI Reset(EFI_BLOCK_IO_PROTOCOL* This, BOOLEAN ExtendedVerification);
  static EFI_STATUS EFIAPI ReadBlocks(EFI_BLOCK_IO_PROTOCOL* This, UINT32 MediaId, EFI_LBA Lba, UINTN BufferSize,
                                      VOID* Buffer);
  static EFI_STATUS EFIAPI WriteBlocks(EFI_BLOCK_IO_PROTOCOL* This, UINT32 MediaId, EFI_LBA Lba, UINTN BufferSize,
                                       const VOID* Buffer);
  static EFI_STATUS EFIAPI FlushBlocks(EFI_BLOCK_IO_PROTOCOL* This);
  EFI_STATUS Check(UINT32 MediaId, EFI_LBA Lba, UINTN BufferSize, const VOID* Buffer) const;

  std::shared_ptr<BLOCK_STORE> Store;
  UINT64 FirstLba;
  EFI_BLOCK_IO_MEDIA TheMedia{};
  IO Io{};
};

// The first blocks of a memory disk that holds one partition at PartitionLba:
// a protective MBR and both GPT headers and entry arrays, or a classic MBR.
void WriteGptLayout(BLOCK_STORE& Store, const EFI_GUID& DiskGuid, const EFI_GUID& PartitionGuid, UINT64 PartitionLba,
                    UINT64 PartitionBlocks);
void WriteMbrLayout(BLOCK_STORE& Store, UINT32 Signature, UINT64 PartitionLba, UINT64 PartitionBlocks);

}  // namespace hostfw
