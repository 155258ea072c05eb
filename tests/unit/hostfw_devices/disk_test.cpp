// Block I/O over a raw image file (--disk).
#include <fcntl.h>
#include <gtest/gtest.h>

#include <array>

#include <cstring>
#include <string>
#include <vector>

#include "hostfw/devices/block_device.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/partition_info.h"
#include "tests/unit/hostfw_devices/volume_fixture.h"

namespace hostfw {
namespace {

// Exercises disks backed by host image files, from the raw Block I/O interface up to the partition
// handles found on them. A test builds an image whose blocks carry their own number, installs it,
// and then reads or writes through the protocol and compares with the file on the host. For the
// partition tests a table is written into the image before the install, and the resulting handles
// are gathered by PartitionsOf. Device paths are checked byte by byte at fixed offsets, so they
// depend on the length of the nodes that come before.
class DISK_TEST : public VOLUME_TEST {
 protected:
  // An image of Blocks blocks, block N filled with the byte N.
  std::string MakeImage(size_t Blocks, size_t Extra = 0) {
    // Extra adds zero bytes after the whole blocks. The fill value wraps at 256, so block 2049 is
    // filled with 1.
    std::string Image(Blocks * 512 + Extra, '\0');
    for (size_t I = 0; I < Blocks; ++I) std::memset(Image.data() + I * 512, static_cast<int>(I), 512);
    std::string Path = MakeDirectory() + "/disk.img";
    WriteHostFile(Path, Image);
    return Path;
  }

  EFI_BLOCK_IO_PROTOCOL* Install(const std::string& Path, const DISK_OPTIONS& Options, EFI_HANDLE* Handle) {
    EXPECT_EQ(InstallDisk(Path, Options, Handle), EFI_SUCCESS);
    AcceptLiveState();
    VOID* Interface = nullptr;
    EXPECT_EQ(BS()->HandleProtocol(*Handle, &EFI_BLOCK_IO_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
    return static_cast<EFI_BLOCK_IO_PROTOCOL*>(Interface);
  }
};

TEST_F(DISK_TEST, ReadsAndWritesWholeBlocksOfTheFile) {
  // A partial last block is not part of the disk.
  std::string Path = MakeImage(8, 100);
  EFI_HANDLE Handle = nullptr;
  EFI_BLOCK_IO_PROTOCOL* Io = Install(Path, {}, &Handle);
  EXPECT_EQ(Io->Revision, EFI_BLOCK_IO_PROTOCOL_REVISION3);
  EXPECT_EQ(Io->Media->LastBlock, 7u);
  EXPECT_EQ(Io->Media->BlockSize, 512u);
  EXPECT_EQ(Io->Media->ReadOnly, FALSE);
  EXPECT_EQ(Io->Media->MediaPresent, TRUE);
  EXPECT_EQ(Io->Media->LogicalPartition, FALSE);
  // Each transfer must carry the current media ID; a different one is refused further down with
  // EFI_MEDIA_CHANGED.
  UINT32 Media = Io->Media->MediaId;

  // Buffers are aligned as the media asks, as on U-Boot (the block size).
  EXPECT_EQ(Io->Media->IoAlign, 512u);
  alignas(512) std::array<UINT8, 1024> Buffer{};
  ASSERT_EQ(Io->ReadBlocks(Io, Media, 3, Buffer.size(), Buffer.data()), EFI_SUCCESS);
  // The transfer spans blocks 3 and 4, so its first and last bytes show both block numbers.
  EXPECT_EQ(Buffer[0], 3);
  EXPECT_EQ(Buffer[1023], 4);
  std::fill(Buffer.begin(), Buffer.end(), 0xEE);
  ASSERT_EQ(Io->WriteBlocks(Io, Media, 6, Buffer.size(), Buffer.data()), EFI_SUCCESS);
  EXPECT_EQ(Io->FlushBlocks(Io), EFI_SUCCESS);
  EXPECT_EQ(Io->Reset(Io, FALSE), EFI_SUCCESS);
  std::string Image = ReadHostFile(Path);
  // Blocks 6 and 7 occupy file bytes 3072 to 4095. Block 5 is checked too, to show that the write
  // did not start early.
  EXPECT_EQ(static_cast<UINT8>(Image[6 * 512]), 0xEE);
  EXPECT_EQ(static_cast<UINT8>(Image[8 * 512 - 1]), 0xEE);
  EXPECT_EQ(static_cast<UINT8>(Image[5 * 512]), 5);

  // Two blocks from block 7 would need block 8, which is past LastBlock even though the file has
  // 100 more bytes there.
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 7, 1024, Buffer.data()), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 8, 512, Buffer.data()), EFI_INVALID_PARAMETER);
  // A length that is not a multiple of the block size has its own status, distinct from a bad
  // range or buffer.
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 0, 513, Buffer.data()), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 0, 512, nullptr), EFI_INVALID_PARAMETER);
  // Eight bytes past a 512-byte boundary breaks the IoAlign that the media reports.
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 0, 512, Buffer.data() + 8), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Io->WriteBlocks(Io, Media, 0, 512, Buffer.data() + 8), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 0, 0, Buffer.data()), EFI_SUCCESS);
  EXPECT_EQ(Io->WriteBlocks(Io, Media + 1, 0, 512, Buffer.data()), EFI_MEDIA_CHANGED);

  // PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)
  VOID* Path0 = nullptr;
  ASSERT_EQ(BS()->HandleProtocol(Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Path0), EFI_SUCCESS);
  const auto* Bytes = static_cast<const UINT8*>(Path0);
  // The PciRoot node takes 12 bytes and the Pci node 6, so the Sata node starts at 18. It is 10
  // bytes long, which puts the end node at 28.
  EXPECT_EQ(Bytes[18], MESSAGING_DEVICE_PATH);
  EXPECT_EQ(Bytes[19], 0x12);
  EXPECT_EQ(Bytes[28], END_DEVICE_PATH_TYPE);
}

TEST_F(DISK_TEST, ReadOnlyDisksRefuseWrites) {
  std::string Path = MakeImage(2);
  DISK_OPTIONS Options;
  std::string ImagePath;
  std::string Error;
  ASSERT_TRUE(ParseDiskSpec(Path + ",ro", &ImagePath, &Options, &Error));
  EXPECT_EQ(ImagePath, Path);
  EXPECT_TRUE(Options.ReadOnly);
  EFI_HANDLE Handle = nullptr;
  EFI_BLOCK_IO_PROTOCOL* Io = Install(ImagePath, Options, &Handle);
  EXPECT_EQ(Io->Media->ReadOnly, TRUE);
  std::vector<UINT8> Buffer(512, 0x55);
  EXPECT_EQ(Io->WriteBlocks(Io, Io->Media->MediaId, 0, 512, Buffer.data()), EFI_WRITE_PROTECTED);
  // The refused write must leave the file alone: block 0 is still filled with 0, not 0x55.
  EXPECT_EQ(static_cast<UINT8>(ReadHostFile(Path)[0]), 0);

  // A comma inside the file name stays part of the path when what follows it is no option. The bad
  // blocks are expected last option first, hence 7 before 3.
  ASSERT_TRUE(ParseDiskSpec("a,b.img,bad=3,ro,bad=7", &ImagePath, &Options, &Error));
  EXPECT_EQ(ImagePath, "a,b.img");
  EXPECT_TRUE(Options.ReadOnly);
  EXPECT_EQ(Options.BadBlocks, (std::vector<UINT64>{7, 3}));
  // These are, in order: no path, a bad block without a number, one that is not a number, an empty
  // last option and an unknown option.
  for (const char* Bad : {",ro", "x.img,bad=", "x.img,bad=z", "x.img,", "x.img,speed=1"}) {
    EXPECT_FALSE(ParseDiskSpec(Bad, &ImagePath, &Options, &Error)) << Bad;
  }

  EFI_HANDLE Missing = nullptr;
  EXPECT_EQ(InstallDisk(Path + ".absent", {}, &Missing), EFI_NOT_FOUND);
}

// The partition handles below a disk: their Block I/O, table record and the
// HD node that ends their path.
struct PARTITIONS {
  std::vector<EFI_BLOCK_IO_PROTOCOL*> Io;
  std::vector<EFI_PARTITION_INFO_PROTOCOL*> Info;
  std::vector<std::vector<UINT8>> Node;
};

PARTITIONS PartitionsOf(EFI_BOOT_SERVICES* BS) {
  PARTITIONS Found;
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  // With no partition handles the lookup fails and the result is empty, which the damaged-table
  // test relies on. On success the handle array is pool memory that this function must free.
  if (BS->LocateHandleBuffer(ByProtocol, &EFI_PARTITION_INFO_PROTOCOL::GUID, nullptr, &Count, &Handles) !=
      EFI_SUCCESS) {
    return Found;
  }
  for (UINTN I = 0; I < Count; ++I) {
    VOID* Io = nullptr;
    VOID* Info = nullptr;
    VOID* Path = nullptr;
    EXPECT_EQ(BS->HandleProtocol(Handles[I], &EFI_BLOCK_IO_PROTOCOL::GUID, &Io), EFI_SUCCESS);
    EXPECT_EQ(BS->HandleProtocol(Handles[I], &EFI_PARTITION_INFO_PROTOCOL::GUID, &Info), EFI_SUCCESS);
    EXPECT_EQ(BS->HandleProtocol(Handles[I], &EFI_DEVICE_PATH_PROTOCOL::GUID, &Path), EFI_SUCCESS);
    Found.Io.push_back(static_cast<EFI_BLOCK_IO_PROTOCOL*>(Io));
    Found.Info.push_back(static_cast<EFI_PARTITION_INFO_PROTOCOL*>(Info));
    // PciRoot(12) Pci(6) Sata(10), then the HD node.
    const auto* Bytes = static_cast<const UINT8*>(Path) + 28;
    // The 42 bytes of the HD node are copied, but Io and Info point at the live interfaces and
    // last no longer than those stay installed.
    Found.Node.emplace_back(Bytes, Bytes + 42);
  }
  (void)BS->FreePool(Handles);
  return Found;
}

TEST_F(DISK_TEST, BadBlocksFailWhateverTouchesThem) {
  std::string Path = MakeImage(16);
  DISK_OPTIONS Options;
  // One bad block fails a whole transfer: reading blocks 2 to 5 and writing 4 to 5 include it,
  // while reading 0 to 3 or 6 to 9 does not.
  Options.BadBlocks = {5};
  EFI_HANDLE Handle = nullptr;
  EFI_BLOCK_IO_PROTOCOL* Io = Install(Path, Options, &Handle);
  UINT32 Media = Io->Media->MediaId;
  alignas(512) std::array<UINT8, 4 * 512> Buffer{};
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 0, 4 * 512, Buffer.data()), EFI_SUCCESS);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 2, 4 * 512, Buffer.data()), EFI_DEVICE_ERROR);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 5, 512, Buffer.data()), EFI_DEVICE_ERROR);
  EXPECT_EQ(Io->WriteBlocks(Io, Media, 4, 2 * 512, Buffer.data()), EFI_DEVICE_ERROR);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 6, 4 * 512, Buffer.data()), EFI_SUCCESS);
}

TEST_F(DISK_TEST, MbrPartitionsGetHandlesOfTheirOwn) {
  std::string Path = MakeImage(8192);
  std::string Image = ReadHostFile(Path);
  std::vector<UINT8> Mbr(512, 0);
  UINT32 Signature = 0x12345678;
  std::memcpy(Mbr.data() + 440, &Signature, 4);
  // The table starts at byte 446 with 16 bytes per record, so index 3 is at 494. Within a record
  // the type is at 4, the first block at 8 and the block count at 12. The copies rely on a
  // little-endian host, as the on-disk fields are.
  auto Entry = [&](int Index, UINT8 Type, UINT32 Start, UINT32 Size) {
    UINT8* Record = Mbr.data() + 446 + 16 * Index;
    Record[4] = Type;
    std::memcpy(Record + 8, &Start, 4);
    std::memcpy(Record + 12, &Size, 4);
  };
  Entry(0, 0xEF, 2048, 2048);
  Entry(1, 0x05, 4096, 1024);  // extended: not followed
  Entry(2, 0x83, 6000, 9000);  // past the end of the disk: ignored
  Entry(3, 0x0C, 5120, 1024);
  // Without these two closing bytes the block does not count as an MBR.
  Mbr[510] = 0x55;
  Mbr[511] = 0xAA;
  Image.replace(0, 512, reinterpret_cast<const char*>(Mbr.data()), 512);
  WriteHostFile(Path, Image);
  EFI_HANDLE Handle = nullptr;
  Install(Path, {}, &Handle);

  PARTITIONS Found = PartitionsOf(BS());
  // Records 0 and 3 are left once the extended and oversized ones are dropped.
  ASSERT_EQ(Found.Io.size(), 2u);
  EXPECT_EQ(Found.Io[0]->Media->LastBlock, 2047u);
  EXPECT_EQ(Found.Io[0]->Media->LogicalPartition, TRUE);
  EXPECT_EQ(Found.Info[0]->Type, PARTITION_TYPE_MBR);
  // Type 0xEF marks an EFI system partition; type 0x0C does not.
  EXPECT_EQ(Found.Info[0]->System, 1);
  EXPECT_EQ(Found.Info[1]->System, 0);
  // HD(1,MBR,0x12345678,0x800,0x800) and HD(4,MBR,...,0x1400,0x400)
  EXPECT_EQ(Found.Node[0][1], 0x01);
  EXPECT_EQ(Found.Node[0][4], 1);
  // The partition number is the record's slot plus one, not its place among the handles, so the
  // second handle is number 4.
  EXPECT_EQ(Found.Node[1][4], 4);
  UINT32 NodeSignature;
  // In an HD node the signature is at byte 24, the table format at 40 and the signature type at
  // 41.
  std::memcpy(&NodeSignature, Found.Node[0].data() + 24, 4);
  EXPECT_EQ(NodeSignature, Signature);
  EXPECT_EQ(Found.Node[0][40], 0x01);

  // Block 1 of the partition is block 2049 of the disk.
  std::vector<UINT8> Block(512);
  ASSERT_EQ(Found.Io[0]->ReadBlocks(Found.Io[0], Found.Io[0]->Media->MediaId, 1, 512, Block.data()), EFI_SUCCESS);
  EXPECT_EQ(Block[0], 2049 & 0xFF);
  // Limits are relative to the partition: its block 2048 is disk block 4096, which exists but
  // belongs to no part of this partition.
  EXPECT_EQ(Found.Io[0]->ReadBlocks(Found.Io[0], Found.Io[0]->Media->MediaId, 2048, 512, Block.data()),
            EFI_INVALID_PARAMETER);
}

TEST_F(DISK_TEST, GptPartitionsNeedValidTables) {
  EFI_GUID Unique = {0xabcdef01, 0x2345, 0x6789, {1, 2, 3, 4, 5, 6, 7, 8}};
  std::string Good = MakeImage(4096);
  {
    int Fd = open(Good.c_str(), O_RDWR);
    ASSERT_GE(Fd, 0);
    // The inner scope ends the store before the image is read back below.
    auto Store = BLOCK_STORE::OverFile(Fd, 4096);
    WriteGptLayout(*Store, EFI_GUID{9, 9, 9, {9}}, Unique, 0x800, 1000);
  }
  std::string Damaged = MakeDirectory() + "/damaged.img";
  std::string Bytes = ReadHostFile(Good);
  Bytes[512 + 40] ^= 1;  // FirstUsableLBA, covered by the header CRC
  WriteHostFile(Damaged, Bytes);

  EFI_HANDLE Handle = nullptr;
  // The damaged image goes first, so the empty list can be checked while no valid table is
  // installed. The single partition found later then comes from the good image.
  Install(Damaged, {}, &Handle);
  EXPECT_TRUE(PartitionsOf(BS()).Io.empty());
  Install(Good, {}, &Handle);
  PARTITIONS Found = PartitionsOf(BS());
  ASSERT_EQ(Found.Io.size(), 1u);
  EXPECT_EQ(Found.Info[0]->Type, PARTITION_TYPE_GPT);
  EXPECT_EQ(Found.Info[0]->System, 1);
  // A partition of 1000 blocks ends at its block 999.
  EXPECT_EQ(Found.Io[0]->Media->LastBlock, 999u);
  EXPECT_EQ(std::memcmp(Found.Node[0].data() + 24, &Unique, 16), 0);
  // Format 2 is GPT and signature type 2 is a GUID, which is why 16 bytes are compared above.
  EXPECT_EQ(Found.Node[0][40], 0x02);
  EXPECT_EQ(Found.Node[0][41], 0x02);
}

}  // namespace
}  // namespace hostfw
