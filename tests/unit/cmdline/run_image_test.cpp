/*
 * Starts real test images from a temporary host folder, installed as a firmware volume, and checks
 * what RunImage hands to them and brings back. SetUp fills the folder with an application, a
 * driver and a text file; Run turns a file name into a device path on that volume and calls
 * RunImage. Two results are kept apart throughout: the returned status says whether the image
 * could be run, and ExitStatus carries what the image itself answered.
 */
#include "shell/core/run_image.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "devpath/devpath.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "tests/unit/cmdline/shell_state_fixture.h"

namespace {

namespace fs = std::filesystem;

// The host test images sit in the build's images folder, beside the folder of
// this test program.
fs::path BuiltImage(const char* Name) {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "images" / Name;
}

class RUN_IMAGE_TEST : public SHELL_STATE_TEST {
 protected:
  void SetUp() override {
    SHELL_STATE_TEST::SetUp();
    ASSERT_EQ(AddShellCoreStrings(&gShellCore.ShellHiiHandle), EFI_SUCCESS);
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    Volume = fs::path(::testing::TempDir()) /
             (std::string("cmdline-run-image-") + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Volume);
    fs::create_directories(Volume);
    fs::copy_file(BuiltImage("CmdlineArgv.efi"), Volume / "argv.efi");
    fs::copy_file(BuiltImage("CmdlineDriver.efi"), Volume / "driver.efi");
    std::ofstream(Volume / "text.efi") << "This is a text file, not an image.\n";
    ASSERT_EQ(hostfw::InstallVolume(Volume.string(), hostfw::VOLUME_OPTIONS{}, &Partition), EFI_SUCCESS);
    AcceptLiveState();
  }
  void TearDown() override {
    // The firmware goes first because its volume is backed by the folder removed next.
    SHELL_STATE_TEST::TearDown();
    fs::remove_all(Volume);
  }

  EFI_STATUS Run(const CHAR16* File, const CHAR16* Line, EFI_STATUS* ExitStatus,
                 const CHAR16* const* Environment = nullptr) {
    EFI_DEVICE_PATH_PROTOCOL* Path = FileDevicePath(Partition, File);
    EXPECT_NE(Path, nullptr);
    const EFI_STATUS Status = RunImage(Firmware().Images().FirmwareImage(), Path, Line, Environment, ExitStatus);
    // The device path belongs to this helper, so it is freed whether or not the image ran.
    FreePool(Path);
    return Status;
  }

  fs::path Volume;
  EFI_HANDLE Partition = nullptr;
};

TEST_F(RUN_IMAGE_TEST, ApplicationGetsItsArgumentsLoadOptionsAndStatus) {
  EFI_STATUS Exit = EFI_SUCCESS;
  // The quotes group `a  b` into one argument and are stripped from Argv but kept in LoadOptions.
  // The caret is gone from both, leaving `c#d`.
  ASSERT_EQ(Run(u"\\argv.efi", u"argv.efi \"a  b\" c^#d -status 7", &Exit), EFI_SUCCESS);
  EXPECT_EQ(Exit, 7u);
  EXPECT_EQ(Transcript(),
            "Argc: 5\r\n"
            "Argv[0]: <argv.efi>\r\n"
            "Argv[1]: <a  b>\r\n"
            "Argv[2]: <c#d>\r\n"
            "Argv[3]: <-status>\r\n"
            "Argv[4]: <7>\r\n"
            "LoadOptions: <argv.efi \"a  b\" c#d -status 7>\r\n");
  ASSERT_EQ(Run(u"\\argv.efi", u"argv.efi -error 14", &Exit), EFI_SUCCESS);
  // `-error 14` comes back as 14 with the error bit set, which is EFI_NOT_FOUND, while `-status 7`
  // above stays a plain 7.
  EXPECT_EQ(Exit, EFI_NOT_FOUND);
}

TEST_F(RUN_IMAGE_TEST, ImagesThatAreNoApplicationsFail) {
  EFI_STATUS Exit = EFI_SUCCESS;
  EXPECT_EQ(Run(u"\\text.efi", u"text.efi", &Exit), EFI_LOAD_ERROR);
  // Exit started as success, so RunImage must set it even when the image never starts.
  EXPECT_EQ(Exit, EFI_NOT_STARTED);
  // The driver is a valid image, unlike the text file, so it is refused for its kind and with a
  // message.
  EXPECT_EQ(Run(u"\\driver.efi", u"driver.efi", &Exit), EFI_UNSUPPORTED);
  EXPECT_EQ(Exit, EFI_NOT_STARTED);
  EXPECT_EQ(Transcript(), "The image is not an application.\r\n");
  // The driver is not left loaded.
  EXPECT_EQ(Firmware().Images().LoadedCount(), 0u);
  EXPECT_EQ(RunImage(nullptr, nullptr, u"x", nullptr, &Exit), EFI_INVALID_PARAMETER);
}

TEST_F(RUN_IMAGE_TEST, TemporaryEnvironmentIsUndoneAfterTheImage) {
  ASSERT_EQ(SetEnv(u"path", u"fs0:\\", TRUE), EFI_SUCCESS);
  ASSERT_EQ(SetEnv(u"kept", u"nv", FALSE), EFI_SUCCESS);
  // The block is a list of `name=value` strings ended by a null pointer.
  const CHAR16* Block[] = {u"child=1", nullptr};
  EFI_STATUS Exit = EFI_SUCCESS;
  ASSERT_EQ(Run(u"\\argv.efi", u"argv.efi", &Exit, Block), EFI_SUCCESS);
  EXPECT_EQ(Exit, EFI_SUCCESS);
  // Both the volatile `path` and the non-volatile `kept` must return, and `child`, which came only
  // from the block, must be gone.
  EXPECT_EQ(Env(u"path"), u"fs0:\\");
  EXPECT_EQ(Env(u"kept"), u"nv");
  EXPECT_EQ(Env(u"child"), u"(null)");
}

}  // namespace
