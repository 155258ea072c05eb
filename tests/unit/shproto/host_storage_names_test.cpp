// The host firmware's USB volumes and sample storage driver as the shell sees
// them: a USB disk reports mass storage through USB I/O, which makes its
// consistent name a hard disk's, and the driver names disks and partitions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "devpath/devpath.h"
#include "hostfw/devices/sample_drivers.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/block_io.h"
#include "shell/core/device_names.h"
#include "shell/lib/consistent_names.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const CHAR16* Name) { return Name == nullptr ? "(null)" : std::string(Name, Name + StrLen(Name)); }

class HOST_STORAGE_NAMES : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    Root = fs::temp_directory_path() / ("shproto-storage-" + std::to_string(::getpid()));
    fs::create_directories(Root / "sata");
    fs::create_directories(Root / "usb");
    ASSERT_EQ(hostfw::InstallVolume((Root / "sata").string(), hostfw::VOLUME_OPTIONS{}, &SataPartition), EFI_SUCCESS);
    hostfw::VOLUME_OPTIONS Usb;
    Usb.Bus = hostfw::VOLUME_BUS::USB;
    ASSERT_EQ(hostfw::InstallVolume((Root / "usb").string(), Usb, &UsbPartition), EFI_SUCCESS);
    ASSERT_EQ(hostfw::InstallSampleDrivers(), EFI_SUCCESS);
    AcceptLiveState();
  }
  void TearDown() override {
    FIRMWARE_TEST::TearDown();
    fs::remove_all(Root);
  }

  // The disk a partition lies on: the Block I/O handle of the partition's
  // path without its last node.
  EFI_HANDLE DiskOf(EFI_HANDLE Partition) {
    VOID* Interface = nullptr;
    EXPECT_EQ(BS()->HandleProtocol(Partition, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
    DEVICE_PATH_PTR Copy(DuplicateDevicePath(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Interface)));
    EFI_DEVICE_PATH_PROTOCOL* Node = Copy.Get();
    while (!IsDevicePathEnd(NextDevicePathNode(Node))) Node = NextDevicePathNode(Node);
    SetDevicePathEndNode(Node);
    EFI_DEVICE_PATH_PROTOCOL* Remaining = Copy.Get();
    EFI_HANDLE Disk = nullptr;
    EXPECT_EQ(BS()->LocateDevicePath(&EFI_BLOCK_IO_PROTOCOL::GUID, &Remaining, &Disk), EFI_SUCCESS);
    return Disk;
  }

  fs::path Root;
  EFI_HANDLE SataPartition = nullptr;
  EFI_HANDLE UsbPartition = nullptr;
};

TEST_F(HOST_STORAGE_NAMES, AUsbDiskIsMassStorageAndNamedAsAHardDisk) {
  EFI_DEVICE_PATH_PROTOCOL** Table = BuildConsistentTable();
  ASSERT_NE(Table, nullptr);
  VOID* Interface = nullptr;
  ASSERT_EQ(BS()->HandleProtocol(DiskOf(UsbPartition), &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
  POOL_PTR<CHAR16> DiskName(ConsistentName(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Interface), Table));
  // No partition node: the HD prefix comes from the USB interface alone.
  EXPECT_EQ(Text(DiskName.Get()), "HD0a0:");
  ASSERT_EQ(BS()->HandleProtocol(DiskOf(SataPartition), &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
  POOL_PTR<CHAR16> SataDisk(ConsistentName(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Interface), Table));
  EXPECT_EQ(Text(SataDisk.Get()), "F1a65535a:");
  FreeConsistentTable(Table);
}

TEST_F(HOST_STORAGE_NAMES, TheSampleDriverNamesDisksAndTheirPartitions) {
  const std::pair<EFI_HANDLE, const char*> Cases[] = {
      {SataPartition, "Partition 1 of SATA Disk 0"},
      {UsbPartition, "Partition 1 of USB Mass Storage 0"},
      {DiskOf(SataPartition), "SATA Disk 0"},
      {DiskOf(UsbPartition), "USB Mass Storage 0"},
  };
  for (const auto& [Handle, Expected] : Cases) {
    CHAR16* Name = nullptr;
    ASSERT_EQ(ShellGetDeviceName(Handle, EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME, const_cast<CHAR8*>("en"), &Name),
              EFI_SUCCESS);
    EXPECT_EQ(Text(Name), Expected);
    FreePool(Name);
  }
}

}  // namespace
