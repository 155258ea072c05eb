// Block I/O over a raw image file (--disk).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/device_path.h"
#include "tests/unit/hostfw_devices/volume_fixture.h"

namespace hostfw {
namespace {

class DISK_TEST : public VOLUME_TEST {
 protected:
  // An image of Blocks blocks, block N filled with the byte N.
  std::string MakeImage(size_t Blocks, size_t Extra = 0) {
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
  UINT32 Media = Io->Media->MediaId;

  std::vector<UINT8> Buffer(1024);
  ASSERT_EQ(Io->ReadBlocks(Io, Media, 3, Buffer.size(), Buffer.data()), EFI_SUCCESS);
  EXPECT_EQ(Buffer[0], 3);
  EXPECT_EQ(Buffer[1023], 4);
  std::fill(Buffer.begin(), Buffer.end(), 0xEE);
  ASSERT_EQ(Io->WriteBlocks(Io, Media, 6, Buffer.size(), Buffer.data()), EFI_SUCCESS);
  EXPECT_EQ(Io->FlushBlocks(Io), EFI_SUCCESS);
  EXPECT_EQ(Io->Reset(Io, FALSE), EFI_SUCCESS);
  std::string Image = ReadHostFile(Path);
  EXPECT_EQ(static_cast<UINT8>(Image[6 * 512]), 0xEE);
  EXPECT_EQ(static_cast<UINT8>(Image[8 * 512 - 1]), 0xEE);
  EXPECT_EQ(static_cast<UINT8>(Image[5 * 512]), 5);

  EXPECT_EQ(Io->ReadBlocks(Io, Media, 7, 1024, Buffer.data()), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 8, 512, Buffer.data()), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 0, 513, Buffer.data()), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 0, 512, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Io->ReadBlocks(Io, Media, 0, 0, Buffer.data()), EFI_SUCCESS);
  EXPECT_EQ(Io->WriteBlocks(Io, Media + 1, 0, 512, Buffer.data()), EFI_MEDIA_CHANGED);

  // PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)
  VOID* Path0 = nullptr;
  ASSERT_EQ(BS()->HandleProtocol(Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Path0), EFI_SUCCESS);
  const auto* Bytes = static_cast<const UINT8*>(Path0);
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
  EXPECT_EQ(static_cast<UINT8>(ReadHostFile(Path)[0]), 0);

  EFI_HANDLE Missing = nullptr;
  EXPECT_EQ(InstallDisk(Path + ".absent", {}, &Missing), EFI_NOT_FOUND);
}

}  // namespace
}  // namespace hostfw
