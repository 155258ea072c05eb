// The shell protocol installed over two real volumes: the mappings follow the
// device-path texts, current directories are kept per volume, and everything
// start-up installs is removed again without leaks.
#include "shell/core/shell_protocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "devpath/devpath.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/str16.h"
#include "shell/core/buffers_to_free.h"
#include "shell/core/core_state.h"
#include "shell/core/current_directories.h"
#include "shell/core/environment.h"
#include "shell/core/file_handle_paths.h"
#include "shell/core/shell_parameters.h"
#include "shell/lib/bind_command_library.h"
#include "shell/lib/initial_mappings.h"
#include "shell/lib/library_state.h"
#include "shell/lib/map_list.h"

namespace {

namespace fs = std::filesystem;

// Each CHAR16 is narrowed to one char, so the result is faithful for ASCII text alone. A null name
// becomes "(null)", which lets a failed expectation print instead of dereferencing the pointer.
std::string Text(const CHAR16* Name) { return Name == nullptr ? "(null)" : std::string(Name, Name + StrLen(Name)); }

constexpr EFI_GUID IMAGE_MARK_GUID = {0x5a3c0e3b, 0x1d0b, 0x4a9e, {0x9b, 0x61, 0x0c, 0x2d, 0x51, 0x7e, 0x33, 0x10}};

// SetUp prepares the volumes, environment and collation but leaves the shell itself down. Each
// test calls StartShell, and must end with StopShell because TearDown does not undo what
// StartShell installed.
class SHELL_PROTOCOL : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    // The process id keeps test processes that run at the same time in separate trees. Clearing
    // the tree first drops leftovers of an earlier process that had the same id.
    Root = fs::temp_directory_path() / ("shproto-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "sata" / "efi");
    fs::create_directories(Root / "usb" / "data");
    // The SATA volume is made first, the USB one second; the USB path
    // (Pci(0x14,0x0)) sorts first.
    ASSERT_EQ(hostfw::InstallVolume((Root / "sata").string(), hostfw::VOLUME_OPTIONS{}), EFI_SUCCESS);
    hostfw::VOLUME_OPTIONS Usb;
    Usb.Bus = hostfw::VOLUME_BUS::USB;
    ASSERT_EQ(hostfw::InstallVolume((Root / "usb").string(), Usb), EFI_SUCCESS);
    // Image is null here, so the boot services create a new handle to carry the mark, and that
    // handle then stands for the shell's image. No test uninstalls it or the volumes, which is why
    // they are in place before AcceptLiveState.
    ASSERT_EQ(BS()->InstallProtocolInterface(&Image, &IMAGE_MARK_GUID, EFI_NATIVE_INTERFACE, &Mark), EFI_SUCCESS);
    AcceptLiveState();
    gImageHandle = Image;
    ResetShellCoreState();
    ASSERT_EQ(InitializeEnvironment(), EFI_SUCCESS);
    ASSERT_EQ(LocateUnicodeCollation(), EFI_SUCCESS);
  }

  // An ASSERT in here leaves this function and not the calling test, which carries on after a
  // failed step.
  void StartShell() {
    ASSERT_EQ(InstallShellParameters(nullptr, 0), EFI_SUCCESS);
    ASSERT_EQ(InstallShellProtocol(), EFI_SUCCESS);
    ASSERT_EQ(BindCommandLibrary(), EFI_SUCCESS);
    ASSERT_EQ(CreateInitialMappings(), EFI_SUCCESS);
  }

  void StopShell() {
    UninstallShellParameters();
    UninstallShellProtocol();
    ReleaseBuffersToFree(&gShellCore.BuffersToFree);
    FreeMappings();
    FreeHandlePaths();
  }

  // The globals outlive a test, so they are cleared for the next one in the same process. The
  // directory tree goes last because the volumes were installed over it.
  void TearDown() override {
    FreeEnvironment();
    gEfiShellProtocol = nullptr;
    gEfiShellParametersProtocol = nullptr;
    gUnicodeCollation = nullptr;
    FIRMWARE_TEST::TearDown();
    fs::remove_all(Root);
  }

  fs::path Root;
  EFI_HANDLE Image = nullptr;
  // Its address serves as the interface of the mark; the value is not read.
  int Mark = 0;
};

TEST_F(SHELL_PROTOCOL, MappingsFollowTheDevicePathTextsAndEverythingIsRemovedAgain) {
  StartShell();
  EXPECT_TRUE(gShellCore.RootInstance);
  // Checked before the first dereference, since a failed start-up step would not have stopped this
  // test.
  ASSERT_NE(gEfiShellProtocol, nullptr);
  EXPECT_EQ(gEfiShellProtocol->MajorVersion, 2u);
  EXPECT_EQ(gEfiShellProtocol->MinorVersion, 2u);
  // Three directories are listed for each volume in mapping order, whether they exist or not: FS0
  // is the USB volume, which holds just "data", and still gets its efi entries.
  EXPECT_EQ(Text(gEfiShellProtocol->GetEnv(u"path")),
            "FS0:\\efi\\tools\\;FS0:\\efi\\boot\\;FS0:\\;FS1:\\efi\\tools\\;FS1:\\efi\\boot\\;FS1:\\");
  POOL_PTR<CHAR16> Fs0(ConvertDevicePathToText(GetDevicePathFromMap(u"fs0"), FALSE, FALSE));
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test; the rest of the HD node is left open. The USB path shows that FS0 went to the volume
  // installed second.
  EXPECT_EQ(Text(Fs0.Get()).rfind("PciRoot(0x0)/Pci(0x14,0x0)/USB(0x0,0x0)/HD(1,MBR,", 0), 0u) << Text(Fs0.Get());
  EXPECT_NE(FindMapEntry(u"HD1a65535a1:"), nullptr);
  // Each of the two volumes brings a disk and a partition, so the block devices run from BLK0 to
  // BLK3.
  EXPECT_NE(FindMapEntry(u"BLK3:"), nullptr);
  StopShell();
}

TEST_F(SHELL_PROTOCOL, EachVolumeKeepsItsCurrentDirectory) {
  StartShell();
  EXPECT_EQ(gEfiShellProtocol->GetCurDir(nullptr), nullptr);
  // A directory without a volume needs a current volume, and none has been chosen yet.
  EXPECT_EQ(gEfiShellProtocol->SetCurDir(nullptr, u"\\x"), EFI_NOT_FOUND);
  EXPECT_EQ(gEfiShellProtocol->SetCurDir(nullptr, u"fs0:"), EFI_SUCCESS);
  EXPECT_EQ(Text(gEfiShellProtocol->GetCurDir(nullptr)), "FS0:");
  // The trailing backslash is dropped when the directory is stored, as the next line shows.
  EXPECT_EQ(gEfiShellProtocol->SetCurDir(u"fs0:", u"\\data\\"), EFI_SUCCESS);
  EXPECT_EQ(Text(gEfiShellProtocol->GetCurDir(nullptr)), "FS0:\\data");
  // Naming a volume that is not current changes its stored directory and leaves the current volume
  // alone. The missing leading backslash is supplied, so FS1 later reports "\efi".
  EXPECT_EQ(gEfiShellProtocol->SetCurDir(u"FS1:", u"efi"), EFI_SUCCESS);
  // With the volume given separately, a colon in the directory is refused, and the stored "\efi"
  // survives the refusal.
  EXPECT_EQ(gEfiShellProtocol->SetCurDir(u"FS1:", u"a:b"), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Text(gEfiShellProtocol->GetCurDir(nullptr)), "FS0:\\data");
  EXPECT_EQ(gEfiShellProtocol->SetCurDir(nullptr, u"FS1:"), EFI_SUCCESS);
  EXPECT_EQ(Text(gEfiShellProtocol->GetCurDir(nullptr)), "FS1:\\efi");
  EXPECT_EQ(Text(gEfiShellProtocol->GetCurDir(u"fs0:")), "FS0:\\data");
  // Going up from the root stays at the root, and a root directory is reported as the bare mapping
  // name without a backslash.
  EXPECT_EQ(gEfiShellProtocol->SetCurDir(nullptr, u"FS0:\\..\\.."), EFI_SUCCESS);
  EXPECT_EQ(Text(gEfiShellProtocol->GetCurDir(nullptr)), "FS0:");
  EXPECT_EQ(gEfiShellProtocol->SetCurDir(nullptr, nullptr), EFI_INVALID_PARAMETER);
  // The mapping of the current volume goes away; nothing may still point at it.
  EXPECT_EQ(gEfiShellProtocol->SetMap(nullptr, u"FS0:"), EFI_SUCCESS);
  EXPECT_EQ(GetCurrentMapping(), nullptr);
  EXPECT_EQ(gEfiShellProtocol->SetCurDir(nullptr, u"\\data"), EFI_NOT_FOUND);
  StopShell();
}

TEST_F(SHELL_PROTOCOL, FilePathsAndDevicePathsConvertBothWays) {
  StartShell();
  EXPECT_EQ(gEfiShellProtocol->GetDevicePathFromFilePath(u"relative.txt"), nullptr);  // no current directory
  // The ".." parts are resolved first and stop at the root, leaving "\x.efi". No such file was
  // created, so the conversion works on the text and the mapping without needing the file.
  DEVICE_PATH_PTR File(gEfiShellProtocol->GetDevicePathFromFilePath(u"fs1:\\efi\\..\\..\\x.efi"));
  ASSERT_TRUE(File);
  POOL_PTR<CHAR16> Back(gEfiShellProtocol->GetFilePathFromDevicePath(File.Get()));
  EXPECT_EQ(Text(Back.Get()), "FS1:\\x.efi");
  // Two file-path nodes are joined with one separator.
  DEVICE_PATH_PTR Folder(FileDevicePath(nullptr, u"efi"));
  // The smart pointer frees what it holds, so it gets a copy and the path kept by the mapping
  // stays intact.
  DEVICE_PATH_PTR Volume(DuplicateDevicePath(GetDevicePathFromMap(u"FS0:")));
  DEVICE_PATH_PTR WithFolder(AppendDevicePath(Volume.Get(), Folder.Get()));
  DEVICE_PATH_PTR Name(FileDevicePath(nullptr, u"boot.efi"));
  DEVICE_PATH_PTR Both(AppendDevicePath(WithFolder.Get(), Name.Get()));
  POOL_PTR<CHAR16> Joined(gEfiShellProtocol->GetFilePathFromDevicePath(Both.Get()));
  // The separator goes between the two nodes and not after the colon, since neither node begins
  // with a backslash.
  EXPECT_EQ(Text(Joined.Get()), "FS0:efi\\boot.efi");
  // Anything but file-path nodes after the volume has no shell path.
  const UINT8 PciNode[] = {HARDWARE_DEVICE_PATH,           HW_PCI_DP, 6, 0, 0, 1, END_DEVICE_PATH_TYPE,
                           END_ENTIRE_DEVICE_PATH_SUBTYPE, 4,         0};
  // The bytes form a complete path: a PCI node of 6 bytes followed by an end node of 4.
  DEVICE_PATH_PTR Odd(AppendDevicePath(Volume.Get(), reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(PciNode)));
  EXPECT_EQ(gEfiShellProtocol->GetFilePathFromDevicePath(Odd.Get()), nullptr);
  SHELL_FILE_HANDLE Handle = nullptr;
  // OpenRoot still finds the volume at the front of the path that GetFilePathFromDevicePath just
  // refused.
  EXPECT_EQ(gEfiShellProtocol->OpenRoot(Odd.Get(), &Handle), EFI_SUCCESS);
  EXPECT_EQ(gEfiShellProtocol->CloseFile(Handle), EFI_SUCCESS);
  StopShell();
}

// A shell protocol of an outer shell, on a handle of its own.
EFI_SHELL_PROTOCOL gOuterShell = {};

// With a shell protocol already present, start-up swaps the interface on the outer handle and adds
// none to Image. StopShell must put the outer pointer back, or the uninstall at the end would not
// match it.
TEST_F(SHELL_PROTOCOL, AnOuterShellsProtocolIsReplacedInPlaceAndRestored) {
  EFI_HANDLE Outer = nullptr;
  ASSERT_EQ(BS()->InstallProtocolInterface(&Outer, &EFI_SHELL_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, &gOuterShell),
            EFI_SUCCESS);
  StartShell();
  VOID* Interface = nullptr;
  ASSERT_EQ(BS()->HandleProtocol(Outer, &EFI_SHELL_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
  EXPECT_EQ(Interface, gShellCore.OwnShellProtocol);
  EXPECT_NE(BS()->HandleProtocol(Image, &EFI_SHELL_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
  StopShell();
  ASSERT_EQ(BS()->HandleProtocol(Outer, &EFI_SHELL_PROTOCOL::GUID, &Interface), EFI_SUCCESS);
  EXPECT_EQ(Interface, &gOuterShell);
  EXPECT_EQ(BS()->UninstallProtocolInterface(Outer, &EFI_SHELL_PROTOCOL::GUID, &gOuterShell), EFI_SUCCESS);
}

}  // namespace
