#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "hostfw/core/device_path_nodes.h"
#include "hostfw/core/host_file.h"
#include "hostfw/testing/firmware_test.h"

namespace hostfw {
namespace {

constexpr EFI_GUID PROBE_GUID = {0x5c1a3c6e, 0x5d43, 0x4e8b, {0x9a, 0x42, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};

class IMAGES_TEST : public FIRMWARE_TEST {
 protected:
  std::string Read(const std::string& Path) {
    std::string Bytes;
    EXPECT_TRUE(ReadHostFile(Path, Bytes)) << Path;
    return Bytes;
  }
  // Loads from memory, as uefi-host does for an image on no volume, with the
  // load options given.
  EFI_HANDLE Load(const std::string& Bytes, const std::u16string& Options) {
    DEVICE_PATH_BYTES Path;
    AppendMemoryMappedNode(Path, EfiLoaderCode, 0x50000000, 0x50000000 + Bytes.size() - 1);
    AppendEnd(Path);
    EFI_HANDLE Image = nullptr;
    EXPECT_EQ(BS()->LoadImage(FALSE, Firmware().Images().FirmwareImage(),
                              reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path.data()),
                              const_cast<char*>(Bytes.data()), Bytes.size(), &Image),
              EFI_SUCCESS);
    if (Image == nullptr) return nullptr;
    auto* Loaded =
        static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Firmware().Handles().InterfaceOf(Image, EFI_LOADED_IMAGE_PROTOCOL::GUID));
    OptionStore.push_back(std::make_unique<std::u16string>(Options));
    Loaded->LoadOptions = OptionStore.back()->data();
    Loaded->LoadOptionsSize = static_cast<UINT32>((Options.size() + 1) * 2);
    return Image;
  }
  std::vector<std::unique_ptr<std::u16string>> OptionStore;
};

TEST_F(IMAGES_TEST, AFileThatIsNotAnImageIsALoadError) {
  std::string Text = "#!/bin/sh\necho not an image\n";
  EFI_HANDLE Image = nullptr;
  DEVICE_PATH_BYTES Path;
  AppendEnd(Path);
  EXPECT_EQ(BS()->LoadImage(FALSE, Firmware().Images().FirmwareImage(), nullptr, Text.data(), Text.size(), &Image),
            EFI_LOAD_ERROR);
  // An ELF file that is not a shared object is no image either.
  std::string Elf = "\x7f" "ELF" + std::string(60, '\0');
  EXPECT_EQ(BS()->LoadImage(FALSE, Firmware().Images().FirmwareImage(), nullptr, Elf.data(), Elf.size(), &Image),
            EFI_LOAD_ERROR);
  EXPECT_EQ(BS()->LoadImage(FALSE, Firmware().Images().FirmwareImage(), nullptr, nullptr, 0, &Image), EFI_NOT_FOUND);
  EXPECT_EQ(BS()->LoadImage(FALSE, nullptr, nullptr, Text.data(), Text.size(), &Image), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Image, nullptr);
  EXPECT_EQ(Firmware().Images().LoadedCount(), 0u);
}

TEST_F(IMAGES_TEST, EachLoadHasItsOwnGlobalsAndTheLoadedImageIsFilled) {
  std::string Bytes = Read(TestImagePath("HostfwProbe.efi"));
  EFI_HANDLE First = Load(Bytes, u"count");
  EFI_HANDLE Second = Load(Bytes, u"count");
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Second, nullptr);
  auto* Loaded =
      static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Firmware().Handles().InterfaceOf(First, EFI_LOADED_IMAGE_PROTOCOL::GUID));
  EXPECT_EQ(Loaded->ParentHandle, Firmware().Images().FirmwareImage());
  EXPECT_EQ(Loaded->ImageCodeType, EfiLoaderCode);
  EXPECT_EQ(Loaded->DeviceHandle, nullptr);  // on no volume
  ASSERT_NE(Loaded->FilePath, nullptr);
  EXPECT_EQ(Loaded->FilePath->Type, HARDWARE_DEVICE_PATH);
  EXPECT_NE(Firmware().Handles().InterfaceOf(First, EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL::GUID), nullptr);

  // Each instance counts its own entries: both say 1.
  EXPECT_EQ(BS()->StartImage(First, nullptr, nullptr), 1u);
  EXPECT_EQ(BS()->StartImage(Second, nullptr, nullptr), 1u);
  // Applications leave memory when they return.
  EXPECT_EQ(Firmware().Images().LoadedCount(), 0u);
  EXPECT_EQ(BS()->StartImage(First, nullptr, nullptr), EFI_INVALID_PARAMETER);

  EFI_HANDLE Checked = Load(Bytes, u"check");
  // The memory-mapped path alone loads the image again, as a shell starting
  // a nested copy of itself does.
  auto* FullPath = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(
      Firmware().Handles().InterfaceOf(Checked, EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL::GUID));
  EFI_HANDLE Again = nullptr;
  ASSERT_EQ(BS()->LoadImage(FALSE, Checked, FullPath, nullptr, 0, &Again), EFI_SUCCESS);
  EXPECT_EQ(BS()->StartImage(Checked, nullptr, nullptr), EFI_SUCCESS);
  EXPECT_EQ(BS()->UnloadImage(Again), EFI_SUCCESS);  // never started: unloads without Unload
}

TEST_F(IMAGES_TEST, ExitUnwindsToStartImageWithExitData) {
  std::string Bytes = Read(TestImagePath("HostfwProbe.efi"));
  EFI_HANDLE Image = Load(Bytes, u"exit");
  UINTN Size = 0;
  CHAR16* Data = nullptr;
  EXPECT_EQ(BS()->StartImage(Image, &Size, &Data), 0x2Au);
  ASSERT_NE(Data, nullptr);
  EXPECT_EQ(Size, sizeof(u"probe exit"));
  EXPECT_EQ(std::u16string(Data), u"probe exit");
  (void)BS()->FreePool(Data);  // the caller owns the exit data
  // The firmware frees it when the caller does not want it.
  Image = Load(Bytes, u"exit");
  EXPECT_EQ(BS()->StartImage(Image, nullptr, nullptr), 0x2Au);
  EXPECT_EQ(Firmware().Images().LoadedCount(), 0u);
  EXPECT_EQ(Firmware().Events().CurrentTpl(), TPL_APPLICATION);

  // The ended application's handle goes with everything on it, also what its
  // starter installed there, as on U-Boot: taking that off later is refused.
  Image = Load(Bytes, u"exit");
  static UINT8 Parameters;
  ASSERT_EQ(BS()->InstallProtocolInterface(&Image, &PROBE_GUID, EFI_NATIVE_INTERFACE, &Parameters), EFI_SUCCESS);
  EXPECT_EQ(BS()->StartImage(Image, nullptr, nullptr), 0x2Au);
  EXPECT_EQ(BS()->UninstallProtocolInterface(Image, &PROBE_GUID, &Parameters), EFI_INVALID_PARAMETER);
  EXPECT_FALSE(Firmware().Handles().IsHandle(Image));

  // Exit of an image that was never started just unloads it.
  Image = Load(Bytes, u"exit");
  EXPECT_EQ(BS()->Exit(Image, EFI_SUCCESS, 0, nullptr), EFI_SUCCESS);
  EXPECT_EQ(Firmware().Images().LoadedCount(), 0u);
}

TEST_F(IMAGES_TEST, ADriverStaysResidentUntilUnloaded) {
  std::string Bytes = Read(TestImagePath("HostfwProbeDriver.efi"));
  EFI_HANDLE Driver = Load(Bytes, u"resident");
  auto* Loaded =
      static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Firmware().Handles().InterfaceOf(Driver, EFI_LOADED_IMAGE_PROTOCOL::GUID));
  EXPECT_EQ(Loaded->ImageCodeType, EfiBootServicesCode);
  ASSERT_EQ(BS()->StartImage(Driver, nullptr, nullptr), EFI_SUCCESS);
  EXPECT_EQ(Firmware().Images().LoadedCount(), 1u);
  ASSERT_EQ(BS()->UnloadImage(Driver), EFI_SUCCESS);
  EXPECT_EQ(Firmware().Images().LoadedCount(), 0u);
  // Its Unload ran: it left a variable behind.
  UINT8 Value = 0;
  UINTN Size = 1;
  EXPECT_EQ(RT()->GetVariable(u"ProbeUnloaded", &PROBE_GUID, nullptr, &Size, &Value), EFI_SUCCESS);
  EXPECT_EQ(Value, 1);
  EXPECT_EQ(BS()->UnloadImage(Driver), EFI_INVALID_PARAMETER);

  // A started image without an Unload function cannot be unloaded.
  EFI_HANDLE Plain = Load(Bytes, u"");
  ASSERT_EQ(BS()->StartImage(Plain, nullptr, nullptr), EFI_SUCCESS);
  EXPECT_EQ(BS()->UnloadImage(Plain), EFI_UNSUPPORTED);
  AcceptLiveState();
}

TEST_F(IMAGES_TEST, LoadFromADevicePathReadsThroughTheVolume) {
  // A volume over a scratch directory that holds the probe at \EFI\probe.efi.
  char Directory[] = "/tmp/hfcore-volume-XXXXXX";
  ASSERT_NE(mkdtemp(Directory), nullptr);
  std::string Efi = std::string(Directory) + "/EFI";
  ASSERT_EQ(mkdir(Efi.c_str(), 0755), 0);
  std::string File = Efi + "/probe.efi";
  {
    std::ofstream Out(File, std::ios::binary);
    Out << Read(TestImagePath("HostfwProbe.efi"));
  }
  EFI_HANDLE Volume = nullptr;
  ASSERT_EQ(InstallVolume(Directory, VOLUME_OPTIONS{}, &Volume), EFI_SUCCESS);

  DEVICE_PATH_BYTES Path;
  AppendPathBody(Path, static_cast<EFI_DEVICE_PATH_PROTOCOL*>(
                           Firmware().Handles().InterfaceOf(Volume, EFI_DEVICE_PATH_PROTOCOL::GUID)));
  AppendFilePathNode(Path, u"\\EFI\\probe.efi");
  AppendEnd(Path);
  EFI_HANDLE Image = nullptr;
  ASSERT_EQ(BS()->LoadImage(FALSE, Firmware().Images().FirmwareImage(),
                            reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path.data()), nullptr, 0, &Image),
            EFI_SUCCESS);
  auto* Loaded =
      static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Firmware().Handles().InterfaceOf(Image, EFI_LOADED_IMAGE_PROTOCOL::GUID));
  EXPECT_EQ(Loaded->DeviceHandle, Volume);
  std::u16string Name;
  ASSERT_TRUE(FilePathText(Loaded->FilePath, Name));  // the file part only
  EXPECT_EQ(Name, u"\\EFI\\probe.efi");
  EXPECT_EQ(BS()->StartImage(Image, nullptr, nullptr), EFI_SUCCESS);

  // A missing file is not found; a file that is no image is a load error.
  DEVICE_PATH_BYTES Missing;
  AppendPathBody(Missing, static_cast<EFI_DEVICE_PATH_PROTOCOL*>(
                              Firmware().Handles().InterfaceOf(Volume, EFI_DEVICE_PATH_PROTOCOL::GUID)));
  AppendFilePathNode(Missing, u"\\EFI\\none.efi");
  AppendEnd(Missing);
  EXPECT_EQ(BS()->LoadImage(FALSE, Firmware().Images().FirmwareImage(),
                            reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Missing.data()), nullptr, 0, &Image),
            EFI_NOT_FOUND);
  {
    std::ofstream Out(Efi + "/text.efi");
    Out << "not an image";
  }
  DEVICE_PATH_BYTES Text;
  AppendPathBody(Text, static_cast<EFI_DEVICE_PATH_PROTOCOL*>(
                           Firmware().Handles().InterfaceOf(Volume, EFI_DEVICE_PATH_PROTOCOL::GUID)));
  AppendFilePathNode(Text, u"\\EFI\\text.efi");
  AppendEnd(Text);
  EXPECT_EQ(BS()->LoadImage(FALSE, Firmware().Images().FirmwareImage(),
                            reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Text.data()), nullptr, 0, &Image),
            EFI_LOAD_ERROR);
  // The volume stays until the fixture removes the devices.
  AcceptLiveState();
  std::remove((Efi + "/text.efi").c_str());
  std::remove(File.c_str());
  rmdir(Efi.c_str());
  rmdir(Directory);
}

TEST_F(IMAGES_TEST, ResetSystemEndsTheRunWithItsOwnCode) {
  testing::internal::CaptureStderr();
  int Code = RunUntilEnd([&] {
    static constexpr CHAR16 REASON[] = u"update done";
    RT()->ResetSystem(EfiResetWarm, EFI_SUCCESS, sizeof(REASON), REASON);
  });
  std::string Err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Code, HOST_EXIT_RESET);
  EXPECT_EQ(Err, "uefi-host: ResetSystem(Warm, EFI_SUCCESS): update done\n");
}

}  // namespace
}  // namespace hostfw
