/*
 * Looks up help for tools whose page is stored as strings inside their own image file. SetUp
 * copies two built images to a temporary host folder, installs it as a volume, and supplies a
 * shell protocol that can only turn paths into device paths there. HelpFromImage then works on the
 * copies, and TearDown checks that no image is still loaded.
 */
#include "shell/core/help_from_image.h"

#include <filesystem>

#include "devpath/devpath.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/lib/library_state.h"
#include "tests/unit/cmdline/test_text.h"

namespace {

namespace fs = std::filesystem;

// Dropping the program's name and then its folder leads to the build folder, where images lies.
fs::path BuiltImage(const char* Name) {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "images" / Name;
}

// Global because the protocol calls DevicePathOnVolume as a plain function, which has no access to
// the fixture.
EFI_HANDLE gVolume = nullptr;

// Shell paths are taken as paths on the one test volume.
EFI_DEVICE_PATH_PROTOCOL* EFIAPI DevicePathOnVolume(const CHAR16* Path) { return FileDevicePath(gVolume, Path); }

// The help of a tool that carries its page in its own image; the fixture
// fails the test when the image, its package list or the handle made to own
// the strings stay behind.
class HELP_FROM_IMAGE_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
    // Process id and test name keep tests that run at the same time out of each other's folder.
    Volume = fs::path(::testing::TempDir()) / ("flow-help-from-image-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Volume);
    fs::create_directories(Volume);
    fs::copy_file(BuiltImage("HelpTool.efi"), Volume / "helptool.efi");
    fs::copy_file(BuiltImage("CmdlineArgv.efi"), Volume / "plain.efi");
    ASSERT_EQ(hostfw::InstallVolume(Volume.string(), hostfw::VOLUME_OPTIONS{}, &gVolume), EFI_SUCCESS);
    Shell.GetDevicePathFromFilePath = DevicePathOnVolume;
    gEfiShellProtocol = &Shell;
    gImageHandle = Firmware().Images().FirmwareImage();
    AcceptLiveState();
  }
  void TearDown() override {
    // Has to be asked before the base TearDown, while the firmware still keeps its images.
    EXPECT_EQ(Firmware().Images().LoadedCount(), 0u);
    gEfiShellProtocol = nullptr;
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    hostfw::FIRMWARE_TEST::TearDown();
    fs::remove_all(Volume);
  }

  fs::path Volume;
  EFI_SHELL_PROTOCOL Shell = {};
};

TEST_F(HELP_FROM_IMAGE_TEST, ThePageComesFromTheImageAndEverythingGoesAgain) {
  CHAR16* Text = nullptr;
  ASSERT_EQ(HelpFromImage(u"\\helptool.efi", u"helptool", u"SYNOPSIS", &Text), EFI_SUCCESS);
  EXPECT_EQ(TakeText(Text), u"helptool\r\n");
  Text = nullptr;
  // The page exists but lacks this section, which gives the same status as no page and leaves Text
  // null.
  EXPECT_EQ(HelpFromImage(u"\\helptool.efi", u"helptool", u"EXAMPLES", &Text), EFI_NOT_FOUND);
  EXPECT_EQ(Text, nullptr);
}

// An image that loads but carries no page and a file that does not exist end alike. Null asks for
// all sections.
TEST_F(HELP_FROM_IMAGE_TEST, AnImageWithoutStringsHasNoPage) {
  CHAR16* Text = nullptr;
  EXPECT_EQ(HelpFromImage(u"\\plain.efi", u"plain", nullptr, &Text), EFI_NOT_FOUND);
  EXPECT_EQ(HelpFromImage(u"\\missing.efi", u"missing", nullptr, &Text), EFI_NOT_FOUND);
  EXPECT_EQ(Text, nullptr);
}

}  // namespace
