/*
 * Checks that a file name is placed in the folder of the shell's own image. A stub protocol
 * answers with whatever path text the test has put in gImagePath, so PathBesideShellImage can be
 * tried on locations that need no volume.
 */
#include "shell/core/image_directory.h"

#include <string>

#include "devpath/devpath.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/core/core_state.h"
#include "shell/lib/library_state.h"
#include "tests/unit/cmdline/test_text.h"

namespace {

const CHAR16* gImagePath = nullptr;

// The shell names the image's location as this text, whatever the path.
CHAR16* EFIAPI ImagePathText(const EFI_DEVICE_PATH_PROTOCOL*) {
  // Each call hands out a fresh pool copy, and null plays the path that cannot be named.
  return gImagePath != nullptr ? PoolText(gImagePath) : nullptr;
}

class IMAGE_DIRECTORY_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    Shell.GetFilePathFromDevicePath = ImagePathText;
    gEfiShellProtocol = &Shell;
    // The device path is a lone end node of 4 bytes, to which the file's path is then added.
    gShellCore.ImageDevicePath = CreateDeviceNode(END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4);
    gShellCore.FileDevicePath = CreateFileDevicePath(gShellCore.ImageDevicePath, u"\\efi\\boot\\Shell.efi");
  }
  void TearDown() override {
    FreePool(gShellCore.ImageDevicePath);
    FreePool(gShellCore.FileDevicePath);
    gShellCore.ImageDevicePath = nullptr;
    gShellCore.FileDevicePath = nullptr;
    gEfiShellProtocol = nullptr;
    hostfw::FIRMWARE_TEST::TearDown();
  }
  EFI_SHELL_PROTOCOL Shell = {};
};

// "FS1:Shell.efi" has no separator to cut at, so the name goes after the colon with a backslash
// put in. Without an image path the result is null, which TakeText shows as "(null)".
TEST_F(IMAGE_DIRECTORY_TEST, TheNameGoesInTheFolderOfTheImage) {
  const struct {
    const CHAR16* ImagePath;
    std::u16string Expected;
  } CASES[] = {
      {u"FS0:\\efi\\boot\\Shell.efi", u"FS0:\\efi\\boot\\startup.nsh"},
      {u"FS1:\\Shell.efi", u"FS1:\\startup.nsh"},
      {u"FS1:Shell.efi", u"FS1:\\startup.nsh"},
      {nullptr, u"(null)"},
  };
  for (const auto& Case : CASES) {
    gImagePath = Case.ImagePath;
    EXPECT_EQ(TakeText(PathBesideShellImage(u"startup.nsh")), Case.Expected);
  }
}

}  // namespace
