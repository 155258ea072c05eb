/*
 * Reads a disk's partition tables and returns each usable entry as device path fields plus
 * partition information. FindPartitions checks the MBR and either hands over to FromGpt or reads
 * the four primary entries itself. An unreadable or invalid table gives an empty list, while a
 * single bad entry is merely skipped. Partition numbers are slot numbers from 1, so skipped
 * entries leave gaps.
 */
#include "hostfw/devices/partition_scan.h"

#include <cstring>

#include "hostfw/core/crc32.h"

namespace hostfw {

namespace {

constexpr EFI_GUID EFI_SYSTEM_PARTITION_TYPE = {
    0xc12a7328, 0xf81f, 0x11d2, {0xba, 0x4b, 0x00, 0xa0, 0xc9, 0x3e, 0xc9, 0x3b}};
// Four records of 16 bytes from 446 end at 510, where the 55 AA signature begins.
constexpr size_t MBR_ENTRIES_OFFSET = 446;
constexpr size_t MBR_SIGNATURE_OFFSET = 440;
constexpr UINT8 MBR_TYPE_PROTECTIVE = 0xEE;
constexpr UINT8 MBR_TYPE_ESP = 0xEF;
// Arrays larger than this are not a disk anyone made on purpose.
constexpr UINT32 MAX_GPT_ENTRIES = 1024;

// Copies the bytes because a field's offset need not be aligned for T. The caller must keep Offset
// + sizeof(T) within the vector.
template <typename T>
T Get(const std::vector<UINT8>& Bytes, size_t Offset) {
  T Value;
  std::memcpy(&Value, Bytes.data() + Offset, sizeof(T));
  return Value;
}

// These types are containers for logical partitions, not partitions themselves.
bool IsExtended(UINT8 Type) { return Type == 0x05 || Type == 0x0F || Type == 0x85; }

std::vector<FOUND_PARTITION> FromGpt(const BLOCK_STORE& Store) {
  std::vector<FOUND_PARTITION> Found;
  std::vector<UINT8> Header(BLOCK_SIZE);
  if (Store.Blocks() < 3 || !Store.Read(1, 1, Header.data())) return Found;
  UINT32 HeaderSize = Get<UINT32>(Header, 12);
  // 92 bytes cover all the fields read below, and the upper limit keeps the checksum inside the
  // one block read. The field at 24 is the header's own block number.
  if (std::memcmp(Header.data(), "EFI PART", 8) != 0 || HeaderSize < 92 || HeaderSize > BLOCK_SIZE ||
      Get<UINT64>(Header, 24) != 1) {
    return Found;
  }
  UINT32 HeaderCrc = Get<UINT32>(Header, 16);
  // The header checksum is computed with its own field as zero, so the stored value is saved
  // before this.
  std::memset(Header.data() + 16, 0, 4);
  if (Crc32(Header.data(), HeaderSize) != HeaderCrc) return Found;
  UINT64 EntriesLba = Get<UINT64>(Header, 72);
  UINT32 Count = Get<UINT32>(Header, 80);
  UINT32 EntrySize = Get<UINT32>(Header, 84);
  if (Count == 0 || Count > MAX_GPT_ENTRIES || EntrySize < sizeof(EFI_PARTITION_ENTRY) || EntrySize % 8 != 0 ||
      EntrySize > BLOCK_SIZE) {
    return Found;
  }
  UINT64 Bytes = static_cast<UINT64>(Count) * EntrySize;
  // Rounds up to whole blocks: 128 entries of 128 bytes are 16384 bytes, or 32 blocks of 512.
  UINT64 EntryBlocks = (Bytes + BLOCK_SIZE - 1) / BLOCK_SIZE;
  // Subtracting avoids the overflow that EntriesLba + EntryBlocks could have; the test before it
  // keeps the difference positive.
  if (EntriesLba < 2 || EntriesLba >= Store.Blocks() || EntryBlocks > Store.Blocks() - EntriesLba) return Found;
  std::vector<UINT8> Entries(EntryBlocks * BLOCK_SIZE);
  if (!Store.Read(EntriesLba, EntryBlocks, Entries.data())) return Found;
  // The checksum covers the entries alone, not the padding that fills the last block.
  if (Crc32(Entries.data(), Bytes) != Get<UINT32>(Header, 88)) return Found;
  for (UINT32 I = 0; I < Count; ++I) {
    EFI_PARTITION_ENTRY Entry;
    std::memcpy(&Entry, Entries.data() + static_cast<size_t>(I) * EntrySize, sizeof(Entry));
    // A zero type marks an unused slot; used ones may follow, so the scan goes on.
    if (Entry.PartitionTypeGUID == EFI_GUID{}) continue;
    if (Entry.StartingLBA > Entry.EndingLBA || Entry.EndingLBA >= Store.Blocks()) continue;
    FOUND_PARTITION Partition{};
    Partition.Node.PartitionNumber = I + 1;
    Partition.Node.PartitionStart = Entry.StartingLBA;
    // EndingLBA is inclusive: 2048 to 4095 is 2048 blocks.
    Partition.Node.PartitionSize = Entry.EndingLBA - Entry.StartingLBA + 1;
    std::memcpy(Partition.Node.Signature, &Entry.UniquePartitionGUID, sizeof(EFI_GUID));
    Partition.Node.MbrType = MBR_TYPE_EFI_PARTITION_TABLE_HEADER;
    Partition.Node.SignatureType = SIGNATURE_TYPE_GUID;
    Partition.Info.Revision = EFI_PARTITION_INFO_PROTOCOL_REVISION;
    Partition.Info.Type = PARTITION_TYPE_GPT;
    Partition.Info.System = Entry.PartitionTypeGUID == EFI_SYSTEM_PARTITION_TYPE ? 1 : 0;
    Partition.Info.Info.Gpt = Entry;
    Found.push_back(Partition);
  }
  return Found;
}

}  // namespace

std::vector<FOUND_PARTITION> FindPartitions(const BLOCK_STORE& Store) {
  std::vector<FOUND_PARTITION> Found;
  std::vector<UINT8> Mbr(BLOCK_SIZE);
  if (!Store.Read(0, 1, Mbr.data()) || Mbr[510] != 0x55 || Mbr[511] != 0xAA) return Found;
  MBR_PARTITION_RECORD Records[4];
  std::memcpy(Records, Mbr.data() + MBR_ENTRIES_OFFSET, sizeof(Records));
  for (const MBR_PARTITION_RECORD& Record : Records) {
    // A protective entry in any slot decides for GPT. If that table proves invalid the result is
    // empty, with no return to the MBR entries.
    if (Record.OSIndicator == MBR_TYPE_PROTECTIVE) return FromGpt(Store);
  }
  UINT32 Signature = Get<UINT32>(Mbr, MBR_SIGNATURE_OFFSET);
  for (UINT32 I = 0; I < 4; ++I) {
    const MBR_PARTITION_RECORD& Record = Records[I];
    UINT32 Start;
    UINT32 Size;
    std::memcpy(&Start, Record.StartingLBA, 4);
    std::memcpy(&Size, Record.SizeInLBA, 4);
    if (Record.OSIndicator == 0 || IsExtended(Record.OSIndicator) || Size == 0 || Start == 0) continue;
    // Widened to 64 bits, as the sum of two 32-bit values could wrap and pass.
    if (static_cast<UINT64>(Start) + Size > Store.Blocks()) continue;
    FOUND_PARTITION Partition{};
    Partition.Node.PartitionNumber = I + 1;
    Partition.Node.PartitionStart = Start;
    Partition.Node.PartitionSize = Size;
    // An MBR signature fills only the first four bytes of the field; the others stay zero.
    std::memcpy(Partition.Node.Signature, &Signature, sizeof(Signature));
    Partition.Node.MbrType = MBR_TYPE_PCAT;
    Partition.Node.SignatureType = SIGNATURE_TYPE_MBR;
    Partition.Info.Revision = EFI_PARTITION_INFO_PROTOCOL_REVISION;
    Partition.Info.Type = PARTITION_TYPE_MBR;
    Partition.Info.System = Record.OSIndicator == MBR_TYPE_ESP ? 1 : 0;
    Partition.Info.Info.Mbr = Record;
    Found.push_back(Partition);
  }
  return Found;
}

}  // namespace hostfw
