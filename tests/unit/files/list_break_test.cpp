// The break key during ls: a listing that sees the shell's ExecutionBreak
// event stops with SHELL_ABORTED, prints no summary and lists no
// subdirectory; without it the same listing completes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/level2_library.h"
#include "shell/commands/files/list_directory.h"
#include "shell/core/buffers_to_free.h"
#include "shell/core/core_state.h"
#include "shell/core/environment.h"
#include "shell/core/file_handle_paths.h"
#include "shell/core/shell_parameters.h"
#include "shell/core/shell_protocol.h"
#include "shell/lib/bind_command_library.h"
#include "shell/lib/initial_mappings.h"
#include "shell/lib/library_state.h"
#include "shell/lib/map_list.h"

namespace {

namespace fs = std::filesystem;

// Identifies nothing but the marker interface that brings the test's image handle into being.
constexpr EFI_GUID IMAGE_MARK_GUID = {0x5a3c0e3b, 0x1d0b, 0x4a9e, {0x9b, 0x61, 0x0c, 0x2d, 0x51, 0x7e, 0x33, 0x11}};

// Runs ls on a real host folder through a shell state built by hand: volume, environment,
// protocols, mappings and the level-2 commands.
class LIST_BREAK : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    Root = fs::temp_directory_path() / ("files-break-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "sub");
    // Twenty files give the listing entries to walk through, and the file in sub makes the
    // recursive step visible in the output.
    for (int I = 0; I < 20; ++I) std::ofstream(Root / ("f" + std::to_string(I) + ".txt")) << I;
    std::ofstream(Root / "sub" / "inner.txt") << "x";
    ASSERT_EQ(hostfw::InstallVolume(Root.string(), hostfw::VOLUME_OPTIONS{}), EFI_SUCCESS);
    // Image is still null here, so the firmware creates a new handle and stores it there. It has
    // to exist before gImageHandle is set from it.
    ASSERT_EQ(BS()->InstallProtocolInterface(&Image, &IMAGE_MARK_GUID, EFI_NATIVE_INTERFACE, &Mark), EFI_SUCCESS);
    AcceptLiveState();
    gImageHandle = Image;
    ResetShellCoreState();
    InitializeShellLibrary();
    ASSERT_EQ(InitializeEnvironment(), EFI_SUCCESS);
    ASSERT_EQ(LocateUnicodeCollation(), EFI_SUCCESS);
    ASSERT_EQ(InstallShellParameters(nullptr, 0), EFI_SUCCESS);
    ASSERT_EQ(InstallShellProtocol(), EFI_SUCCESS);
    ASSERT_EQ(BindCommandLibrary(), EFI_SUCCESS);
    ASSERT_EQ(CreateInitialMappings(), EFI_SUCCESS);
    ASSERT_EQ(ConstructCommandLibrary(LEVEL2_COMMAND_LIBRARY), EFI_SUCCESS);
  }

  // GoogleTest calls this even when an ASSERT in SetUp failed. The shell's own state goes first,
  // while the firmware still runs; the globals are cleared so that the next test does not start
  // with pointers into this one, and the host folder is removed last.
  void TearDown() override {
    DestructCommandLibrary(LEVEL2_COMMAND_LIBRARY);
    FreeCommandRegistry();
    UninstallShellParameters();
    UninstallShellProtocol();
    ReleaseBuffersToFree(&gShellCore.BuffersToFree);
    FreeMappings();
    FreeHandlePaths();
    FreeEnvironment();
    gEfiShellProtocol = nullptr;
    gEfiShellParametersProtocol = nullptr;
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    FIRMWARE_TEST::TearDown();
    fs::remove_all(Root);
  }

  fs::path Root;
  EFI_HANDLE Image = nullptr;
  int Mark = 0;
};

// The first listing is the control: it shows that summary and subdirectory do appear when nothing
// interrupts, so their absence later means something.
TEST_F(LIST_BREAK, TheBreakKeyEndsTheListingWithoutSummaryOrSubdirectories) {
  const LIST_OPTIONS Recursive = {TRUE, 0, 0, FALSE};
  EXPECT_EQ(ListDirectory(Recursive, u"FS0:\\", u"*", TRUE), SHELL_SUCCESS);
  const std::string Whole = Transcript();
  EXPECT_NE(Whole.find("Directory of: FS0:\\sub\\"), std::string::npos) << Whole;
  EXPECT_NE(Whole.find("File(s)"), std::string::npos) << Whole;

  ASSERT_EQ(BS()->SignalEvent(gEfiShellProtocol->ExecutionBreak), EFI_SUCCESS);
  EXPECT_EQ(ListDirectory(Recursive, u"FS0:\\", u"*", TRUE), SHELL_ABORTED);
  // The transcript keeps growing over both listings, so the length of the first marks where the
  // second begins.
  const std::string Broken = Transcript().substr(Whole.size());
  EXPECT_EQ(Broken.find("File(s)"), std::string::npos) << Broken;
  // The backslash matters: a plain entry named sub may have been printed before the stop, but the
  // heading of its own listing would contain "sub\".
  EXPECT_EQ(Broken.find("sub\\"), std::string::npos) << Broken;
}

}  // namespace
