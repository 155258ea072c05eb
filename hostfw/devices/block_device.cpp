/*
 * Serves EFI Block I/O calls from a BLOCK_STORE and writes partition tables into one. A call
 * arrives with the protocol pointer, From turns that back into its BLOCK_DEVICE, Check vets a
 * transfer that is not empty, and the store moves the blocks once FirstLba has been added. Devices
 * may share a store, so a disk and a partition on it see the same data and the same bad blocks.
 * The layout writers go straight to the store, past the device's read-only and range checks.
 */
#include "hostfw/devices/block_device.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hostfw/core/crc32.h"

namespace hostfw {

std::shared_ptr<BLOCK_STORE> BLOCK_STORE::OverFile(int Fd, UINT64 Blocks) {
  return std::shared_ptr<BLOCK_STORE>(new BLOCK_STORE(Fd, Blocks));
}

// An Fd of -1 marks a memory disk; Read, Write, Flush and the destructor choose their path by its
// sign.
std::shared_ptr<BLOCK_STORE> BLOCK_STORE::InMemory(UINT64 Blocks) {
  return std::shared_ptr<BLOCK_STORE>(new BLOCK_STORE(-1, Blocks));
}

BLOCK_STORE::~BLOCK_STORE() {
  if (Fd >= 0) close(Fd);
}

// Finds the first bad block at or after Lba and tests its distance against Count, so Lba + Count
// is never formed and cannot overflow. With block 10 bad, Lba 8 and Count 2 pass (10 - 8 is not
// below 2), while Count 3 is caught.
bool BLOCK_STORE::TouchesBad(UINT64 Lba, UINT64 Count) const {
  auto First = Bad.lower_bound(Lba);
  return First != Bad.end() && *First - Lba < Count;
}

// One bad block fails the whole request before any byte moves. A file error part-way also returns
// false, but leaves what was read so far in Buffer.
bool BLOCK_STORE::Read(UINT64 Lba, UINT64 Count, UINT8* Buffer) const {
  if (TouchesBad(Lba, Count)) return false;
  if (Fd >= 0) {
    size_t Size = static_cast<size_t>(Count * BLOCK_SIZE);
    size_t Done = 0;
    while (Done < Size) {
      // pread may deliver less than asked, hence the loop; it takes an explicit offset, so the
      // descriptor's own position plays no part.
      ssize_t N = pread(Fd, Buffer + Done, Size - Done, static_cast<off_t>(Lba * BLOCK_SIZE + Done));
      if (N < 0 && errno == EINTR) continue;
      // Zero means the file ends before the range does; without this test the loop would never
      // finish.
      if (N <= 0) return false;
      Done += static_cast<size_t>(N);
    }
    return true;
  }
  for (UINT64 I = 0; I < Count; ++I) {
    auto Found = Memory.find(Lba + I);
    UINT8* Block = Buffer + I * BLOCK_SIZE;
    // find rather than operator[]: reading must not add blocks to the sparse map.
    if (Found == Memory.end()) {
      std::memset(Block, 0, BLOCK_SIZE);
    } else {
      std::memcpy(Block, Found->second.data(), BLOCK_SIZE);
    }
  }
  return true;
}

bool BLOCK_STORE::Write(UINT64 Lba, UINT64 Count, const UINT8* Buffer) {
  if (TouchesBad(Lba, Count)) return false;
  if (Fd >= 0) {
    size_t Size = static_cast<size_t>(Count * BLOCK_SIZE);
    size_t Done = 0;
    while (Done < Size) {
      ssize_t N = pwrite(Fd, Buffer + Done, Size - Done, static_cast<off_t>(Lba * BLOCK_SIZE + Done));
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) return false;
      Done += static_cast<size_t>(N);
    }
    return true;
  }
  for (UINT64 I = 0; I < Count; ++I) {
    const UINT8* Block = Buffer + I * BLOCK_SIZE;
    // Blocks are stored whole, so Read can copy BLOCK_SIZE bytes from whatever entry it finds.
    Memory[Lba + I].assign(Block, Block + BLOCK_SIZE);
  }
  return true;
}

bool BLOCK_STORE::Flush() { return Fd < 0 || fsync(Fd) == 0; }

BLOCK_DEVICE::BLOCK_DEVICE(std::shared_ptr<BLOCK_STORE> TheStore, UINT64 First, UINT64 Blocks, bool ReadOnly,
                           bool Removable, bool Partition)
    : Store(std::move(TheStore)), FirstLba(First) {
  TheMedia.MediaId = 1;
  TheMedia.RemovableMedia = Removable ? TRUE : FALSE;
  TheMedia.MediaPresent = TRUE;
  TheMedia.LogicalPartition = Partition ? TRUE : FALSE;
  TheMedia.ReadOnly = ReadOnly ? TRUE : FALSE;
  TheMedia.WriteCaching = FALSE;
  TheMedia.BlockSize = BLOCK_SIZE;
  // As U-Boot's disks: buffers aligned to the block size, others refused.
  TheMedia.IoAlign = BLOCK_SIZE;
  TheMedia.LastBlock = Blocks == 0 ? 0 : Blocks - 1;
  TheMedia.LowestAlignedLba = 0;
  TheMedia.LogicalBlocksPerPhysicalBlock = 1;
  TheMedia.OptimalTransferLengthGranularity = 0;
  // Io and its Media pointer refer into this object, which is why it cannot be copied and must
  // stay alive while its protocol is in use.
  Io.Owner = this;
  Io.Protocol.Revision = EFI_BLOCK_IO_PROTOCOL_REVISION3;
  Io.Protocol.Media = &TheMedia;
  Io.Protocol.Reset = Reset;
  Io.Protocol.ReadBlocks = ReadBlocks;
  Io.Protocol.WriteBlocks = WriteBlocks;
  Io.Protocol.FlushBlocks = FlushBlocks;
}

// Works because Protocol is the first member of IO, so both share one address; keep it first. The
// pointer must come from Protocol() of a BLOCK_DEVICE.
BLOCK_DEVICE* BLOCK_DEVICE::From(EFI_BLOCK_IO_PROTOCOL* This) {
  return This == nullptr ? nullptr : reinterpret_cast<IO*>(This)->Owner;
}

// The order of tests decides which error a caller sees: missing media, then a stale MediaId, then
// the buffer, then the range.
EFI_STATUS BLOCK_DEVICE::Check(UINT32 MediaId, EFI_LBA Lba, UINTN BufferSize, const VOID* Buffer) const {
  if (!TheMedia.MediaPresent) return EFI_NO_MEDIA;
  if (MediaId != TheMedia.MediaId) return EFI_MEDIA_CHANGED;
  if (Buffer == nullptr || reinterpret_cast<uintptr_t>(Buffer) % TheMedia.IoAlign != 0) return EFI_INVALID_PARAMETER;
  if (BufferSize % BLOCK_SIZE != 0) return EFI_BAD_BUFFER_SIZE;
  UINT64 Count = BufferSize / BLOCK_SIZE;
  UINT64 Blocks = TheMedia.LastBlock + 1;
  // Comparing with the blocks left avoids overflow in Lba + Count. On a device of 100 blocks, Lba
  // 98 leaves 2, so a request for 4 is refused. Lba is relative to the device here, not to the
  // store.
  if (Lba >= Blocks || Count > Blocks - Lba) return EFI_INVALID_PARAMETER;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI BLOCK_DEVICE::Reset(EFI_BLOCK_IO_PROTOCOL* This, BOOLEAN) {
  return From(This) == nullptr ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

EFI_STATUS EFIAPI BLOCK_DEVICE::ReadBlocks(EFI_BLOCK_IO_PROTOCOL* This, UINT32 MediaId, EFI_LBA Lba, UINTN BufferSize,
                                           VOID* Buffer) {
  BLOCK_DEVICE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  // An empty read needs only the right MediaId, so a null or unaligned Buffer is accepted. Without
  // media it falls through to Check for EFI_NO_MEDIA.
  if (BufferSize == 0 && Self->TheMedia.MediaPresent) {
    return MediaId == Self->TheMedia.MediaId ? EFI_SUCCESS : EFI_MEDIA_CHANGED;
  }
  EFI_STATUS Status = Self->Check(MediaId, Lba, BufferSize, Buffer);
  if (EFI_ERROR(Status)) return Status;
  return Self->Store->Read(Self->FirstLba + Lba, BufferSize / BLOCK_SIZE, static_cast<UINT8*>(Buffer))
             ? EFI_SUCCESS
             : EFI_DEVICE_ERROR;
}

EFI_STATUS EFIAPI BLOCK_DEVICE::WriteBlocks(EFI_BLOCK_IO_PROTOCOL* This, UINT32 MediaId, EFI_LBA Lba, UINTN BufferSize,
                                            const VOID* Buffer) {
  BLOCK_DEVICE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  // Tested first, so a read-only device gives this answer even for an empty write or a wrong
  // MediaId.
  if (Self->TheMedia.ReadOnly) return EFI_WRITE_PROTECTED;
  if (BufferSize == 0) return MediaId == Self->TheMedia.MediaId ? EFI_SUCCESS : EFI_MEDIA_CHANGED;
  EFI_STATUS Status = Self->Check(MediaId, Lba, BufferSize, Buffer);
  if (EFI_ERROR(Status)) return Status;
  return Self->Store->Write(Self->FirstLba + Lba, BufferSize / BLOCK_SIZE, static_cast<const UINT8*>(Buffer))
             ? EFI_SUCCESS
             : EFI_DEVICE_ERROR;
}

EFI_STATUS EFIAPI BLOCK_DEVICE::FlushBlocks(EFI_BLOCK_IO_PROTOCOL* This) {
  BLOCK_DEVICE* Self = From(This);
  if (Self == nullptr) return EFI_INVALID_PARAMETER;
  if (Self->TheMedia.ReadOnly) return EFI_SUCCESS;
  return Self->Store->Flush() ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

// ---------------------------------------------------------------------------
// Partition tables

namespace {

// memcpy allows unaligned offsets. The value keeps the host's byte order, which must be
// little-endian for these formats, and Offset + sizeof(T) must lie within Bytes.
template <typename T>
void Put(std::vector<UINT8>& Bytes, size_t Offset, T Value) {
  std::memcpy(Bytes.data() + Offset, &Value, sizeof(T));
}

constexpr UINT32 GPT_ENTRIES = 128;
constexpr UINT32 GPT_ENTRY_SIZE = 128;
// 128 * 128 / 512 = 32 blocks for each copy of the entry array.
constexpr UINT64 GPT_ENTRY_BLOCKS = GPT_ENTRIES * GPT_ENTRY_SIZE / BLOCK_SIZE;
// The EFI system partition's type (UEFI 2.10, 5.3.3).
constexpr EFI_GUID EFI_SYSTEM_PARTITION_GUID = {
    0xc12a7328, 0xf81f, 0x11d2, {0xba, 0x4b, 0x00, 0xa0, 0xc9, 0x3e, 0xc9, 0x3b}};

// Fills the first of the four table entries and adds the boot signature. The start and size fields
// hold 32 bits: a larger Blocks is capped, while FirstLba has to fit.
void WriteMbrEntry(std::vector<UINT8>& Mbr, UINT8 Type, UINT64 FirstLba, UINT64 Blocks) {
  constexpr size_t ENTRY = 446;
  Mbr[ENTRY + 0] = 0x00;
  Mbr[ENTRY + 1] = 0x00;
  Mbr[ENTRY + 2] = 0x02;
  Mbr[ENTRY + 3] = 0x00;
  Mbr[ENTRY + 4] = Type;
  Mbr[ENTRY + 5] = 0xFF;
  Mbr[ENTRY + 6] = 0xFF;
  Mbr[ENTRY + 7] = 0xFF;
  Put<UINT32>(Mbr, ENTRY + 8, static_cast<UINT32>(FirstLba));
  Put<UINT32>(Mbr, ENTRY + 12, static_cast<UINT32>(Blocks > 0xFFFFFFFFu ? 0xFFFFFFFFu : Blocks));
  Mbr[510] = 0x55;
  Mbr[511] = 0xAA;
}

// Primary and backup headers differ in their own LBA, the other's LBA and the place of their entry
// array, so each is built and checksummed separately.
std::vector<UINT8> GptHeader(const EFI_GUID& DiskGuid, UINT64 MyLba, UINT64 AlternateLba, UINT64 LastUsable,
                             UINT64 EntriesLba, UINT32 EntriesCrc) {
  std::vector<UINT8> Header(BLOCK_SIZE, 0);
  std::memcpy(Header.data(), "EFI PART", 8);
  Put<UINT32>(Header, 8, 0x00010000);
  Put<UINT32>(Header, 12, 92);
  Put<UINT64>(Header, 24, MyLba);
  Put<UINT64>(Header, 32, AlternateLba);
  Put<UINT64>(Header, 40, 2 + GPT_ENTRY_BLOCKS);
  Put<UINT64>(Header, 48, LastUsable);
  Put<EFI_GUID>(Header, 56, DiskGuid);
  Put<UINT64>(Header, 72, EntriesLba);
  Put<UINT32>(Header, 80, GPT_ENTRIES);
  Put<UINT32>(Header, 84, GPT_ENTRY_SIZE);
  Put<UINT32>(Header, 88, EntriesCrc);
  // Must come last: the checksum covers the 92 header bytes with its own field still zero.
  Put<UINT32>(Header, 16, Crc32(Header.data(), 92));
  return Header;
}

}  // namespace

// On a store of 1000 blocks, Last is 999: the backup header goes to 999, the backup entries to
// 967..998, and LastUsable is 966. The caller must keep the partition between LBA 34 and
// LastUsable.
void WriteGptLayout(BLOCK_STORE& Store, const EFI_GUID& DiskGuid, const EFI_GUID& PartitionGuid, UINT64 PartitionLba,
                    UINT64 PartitionBlocks) {
  UINT64 Last = Store.Blocks() - 1;
  std::vector<UINT8> Mbr(BLOCK_SIZE, 0);
  // The protective entry runs from LBA 1 to the end, which is exactly Last blocks.
  WriteMbrEntry(Mbr, 0xEE, 1, Last);
  (void)Store.Write(0, 1, Mbr.data());

  std::vector<UINT8> Entries(GPT_ENTRY_BLOCKS * BLOCK_SIZE, 0);
  Put<EFI_GUID>(Entries, 0, EFI_SYSTEM_PARTITION_GUID);
  Put<EFI_GUID>(Entries, 16, PartitionGuid);
  Put<UINT64>(Entries, 32, PartitionLba);
  // The entry stores its last LBA inclusively, hence the - 1; PartitionBlocks must not be zero.
  Put<UINT64>(Entries, 40, PartitionLba + PartitionBlocks - 1);
  const char16_t Name[] = u"EFI System";
  std::memcpy(Entries.data() + 56, Name, sizeof(Name) - sizeof(char16_t));
  // Covers the unused zero entries too, so it has to follow the last change to Entries.
  UINT32 EntriesCrc = Crc32(Entries.data(), Entries.size());
  UINT64 LastUsable = Last - 1 - GPT_ENTRY_BLOCKS;

  (void)Store.Write(1, 1, GptHeader(DiskGuid, 1, Last, LastUsable, 2, EntriesCrc).data());
  (void)Store.Write(2, GPT_ENTRY_BLOCKS, Entries.data());
  (void)Store.Write(Last - GPT_ENTRY_BLOCKS, GPT_ENTRY_BLOCKS, Entries.data());
  (void)Store.Write(Last, 1, GptHeader(DiskGuid, Last, 1, LastUsable, Last - GPT_ENTRY_BLOCKS, EntriesCrc).data());
}

void WriteMbrLayout(BLOCK_STORE& Store, UINT32 Signature, UINT64 PartitionLba, UINT64 PartitionBlocks) {
  std::vector<UINT8> Mbr(BLOCK_SIZE, 0);
  Put<UINT32>(Mbr, 440, Signature);
  // 0xEF: an EFI system partition in an MBR table.
  WriteMbrEntry(Mbr, 0xEF, PartitionLba, PartitionBlocks);
  (void)Store.Write(0, 1, Mbr.data());
}

}  // namespace hostfw
