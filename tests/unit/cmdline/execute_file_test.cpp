/*
 * Runs command lines through the executor against a real host directory installed as a firmware
 * volume. The fixture fills that directory with images, scripts and text files, then publishes a
 * small shell protocol whose file services work on the volume. From there the tests check the
 * search order, the classification of command words, the arguments a script or application
 * receives, and the status left in "lasterror". What a script ran is read from a recording
 * command, and what was printed from the console transcript.
 */
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "devpath/devpath.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/classify_command_word.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/execute.h"
#include "shell/core/qualify_path.h"
#include "shell/lib/find_file.h"
#include "tests/unit/cmdline/shell_state_fixture.h"

namespace {

namespace fs = std::filesystem;

// A stand-in for the shell protocol's file services over one host volume
// mapped as FS0:, with FS0:\ current: enough for the executor to search for,
// classify and start files. Relative names resolve against FS0:\.

EFI_HANDLE gPartition = nullptr;
EFI_SHELL_PROTOCOL gShell = {};

// The path on the volume: "FS0:" (any case) is dropped, a relative name is
// taken from the root.
std::u16string VolumePath(const CHAR16* Path) {
  // For example, "FS0:\efi" becomes "\efi", "tool.efi" becomes "\tool.efi" and a bare "fs0:"
  // becomes "\".
  std::u16string Text = Path;
  if (Text.size() >= 4 && (Text[0] == u'f' || Text[0] == u'F') && (Text[1] == u's' || Text[1] == u'S') &&
      Text[2] == u'0' && Text[3] == u':') {
    Text.erase(0, 4);
  }
  if (Text.empty() || Text[0] != u'\\') Text.insert(0, u"\\");
  return Text;
}

EFI_STATUS EFIAPI OpenFileByName(const CHAR16* FileName, SHELL_FILE_HANDLE* FileHandle, UINT64 OpenMode) {
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* FileSystem = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(gPartition, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID,
                                    reinterpret_cast<VOID**>(&FileSystem)))) {
    return EFI_NOT_FOUND;
  }
  EFI_FILE_PROTOCOL* Root = nullptr;
  TRY_STATUS(FileSystem->OpenVolume(FileSystem, &Root));
  EFI_FILE_PROTOCOL* File = nullptr;
  // The root is needed just for this open and is closed whether or not it worked; the caller
  // closes the file itself through CloseFile.
  const EFI_STATUS Status = Root->Open(Root, &File, VolumePath(FileName).c_str(), OpenMode, 0);
  (void)Root->Close(Root);
  *FileHandle = File;
  return Status;
}

EFI_FILE_INFO* EFIAPI GetFileInfo(SHELL_FILE_HANDLE FileHandle) {
  auto* File = static_cast<EFI_FILE_PROTOCOL*>(FileHandle);
  UINTN Size = 0;
  // The first call passes no buffer and is expected to fail, leaving the needed size in Size. The
  // block allocated from it belongs to the caller.
  if (File->GetInfo(File, &EFI_FILE_INFO::GUID, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) return nullptr;
  auto* Info = static_cast<EFI_FILE_INFO*>(AllocatePool(Size));
  if (Info != nullptr && EFI_ERROR(File->GetInfo(File, &EFI_FILE_INFO::GUID, &Size, Info))) {
    FreePool(Info);
    return nullptr;
  }
  return Info;
}

EFI_STATUS EFIAPI CloseFile(SHELL_FILE_HANDLE FileHandle) {
  auto* File = static_cast<EFI_FILE_PROTOCOL*>(FileHandle);
  return File->Close(File);
}

// Every handle the executor writes to here is the console.
EFI_STATUS EFIAPI WriteFile(SHELL_FILE_HANDLE, UINTN* BufferSize, VOID* Buffer) {
  // The size arrives in bytes and the buffer need not end in a zero, while OutputString needs a
  // terminated string, hence the counted copy.
  const std::u16string Text(static_cast<const CHAR16*>(Buffer), *BufferSize / sizeof(CHAR16));
  return gST->ConOut->OutputString(gST->ConOut, Text.c_str());
}

EFI_DEVICE_PATH_PROTOCOL* EFIAPI GetDevicePathFromFilePath(const CHAR16* Path) {
  return FileDevicePath(gPartition, VolumePath(Path).c_str());
}

CHAR16* EFIAPI GetFilePathFromDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; !IsDevicePathEnd(Node); Node = NextDevicePathNode(Node)) {
    // Skips the nodes that lead to the partition; the first file path node holds the path on the
    // volume.
    if (DevicePathType(Node) != MEDIA_DEVICE_PATH || DevicePathSubType(Node) != MEDIA_FILEPATH_DP) continue;
    // The text starts behind the four-byte node header of type, subtype and length.
    const auto* Text = reinterpret_cast<const CHAR16*>(reinterpret_cast<const UINT8*>(Node) + 4);
    const std::u16string Full = u"FS0:" + std::u16string(Text);
    return StrDup(Full.c_str());
  }
  return nullptr;
}

// Accepts a change to the volume itself in any case and records nothing, as GetCurDir answers with
// the root regardless.
EFI_STATUS EFIAPI SetCurDir(const CHAR16* FileSystem, const CHAR16* Dir) {
  if (FileSystem != nullptr || Dir == nullptr) return EFI_INVALID_PARAMETER;
  return StrAsciiICmp(Dir, u"fs0:") == 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

const CHAR16* EFIAPI GetCurDir(const CHAR16* FileSystemMapping) {
  // A null mapping asks for the current directory, and an unknown mapping has none.
  if (FileSystemMapping != nullptr && StrAsciiICmp(FileSystemMapping, u"fs0:") != 0) return nullptr;
  return u"FS0:\\";
}

void BindOneVolumeShell(EFI_HANDLE Partition) {
  gPartition = Partition;
  // Clearing the table first leaves every service not assigned below null, so an executor that
  // starts using another one needs it added here.
  gShell = {};
  gShell.OpenFileByName = OpenFileByName;
  gShell.GetFileInfo = GetFileInfo;
  gShell.CloseFile = CloseFile;
  gShell.WriteFile = WriteFile;
  gShell.GetDevicePathFromFilePath = GetDevicePathFromFilePath;
  gShell.GetFilePathFromDevicePath = GetFilePathFromDevicePath;
  gShell.SetCurDir = SetCurDir;
  gShell.GetCurDir = GetCurDir;
  gShell.GetEnv = StoreGetEnv;
  gEfiShellProtocol = &gShell;
}

void UnbindOneVolumeShell() {
  gEfiShellProtocol = nullptr;
  gPartition = nullptr;
}

// What the script's lines ran with.
std::vector<std::u16string> gRecorded;
// Registered as the command "rec". It copies its arguments into strings for the test to compare
// after the command has ended, and clears the list first so that just the latest call shows.
SHELL_STATUS Record(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  gRecorded.clear();
  for (UINTN Index = 0; Index < gEfiShellParametersProtocol->Argc; ++Index) {
    gRecorded.push_back(gEfiShellParametersProtocol->Argv[Index]);
  }
  return SHELL_SUCCESS;
}

fs::path BuiltImage(const char* Name) {
  // Goes from the running test binary up past its own directory to the sibling "images", so the
  // result does not depend on the working directory.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "images" / Name;
}

class EXECUTE_FILE_TEST : public SHELL_STATE_TEST {
 protected:
  // The host files must exist before the volume is installed, and the volume before the shell
  // protocol is bound to its handle. The variables come last; "path" puts \efi\tools ahead of the
  // root, which decides the search tests.
  void SetUp() override {
    SHELL_STATE_TEST::SetUp();
    ASSERT_EQ(AddShellCoreStrings(&gShellCore.ShellHiiHandle), EFI_SUCCESS);
    Volume = fs::path(::testing::TempDir()) /
             (std::string("cmdline-execute-") + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Volume);
    fs::create_directories(Volume / "efi" / "tools");
    fs::copy_file(BuiltImage("CmdlineArgv.efi"), Volume / "Argv.EFI");
    fs::copy_file(BuiltImage("CmdlineDriver.efi"), Volume / "driver.efi");
    std::ofstream(Volume / "text.efi") << "This is a text file, not an image.\n";
    // A script later in the search than an application of the same name.
    std::ofstream(Volume / "tool.efi") << "not an image either\n";
    std::ofstream(Volume / "efi" / "tools" / "Tool.NsH") << "@rec in script %1\n";
    fs::create_directories(Volume / "folder.efi");
    ASSERT_EQ(hostfw::InstallVolume(Volume.string(), hostfw::VOLUME_OPTIONS{}, &Partition), EFI_SUCCESS);
    AcceptLiveState();
    BindOneVolumeShell(Partition);
    gEfiShellParametersProtocol = &Parameters;
    gImageHandle = Firmware().Images().FirmwareImage();
    ASSERT_EQ(SetEnvInternal(u"path", u"FS0:\\efi\\tools\\;FS0:\\", TRUE), EFI_SUCCESS);
    ASSERT_EQ(SetEnvInternal(u"lasterror", u"0x0", TRUE), EFI_SUCCESS);
    ASSERT_EQ(SetEnvInternal(u"cwd", u"FS0:\\", TRUE), EFI_SUCCESS);
    gRecorded.clear();
    Register(u"rec", TRUE, Record);
  }
  void TearDown() override {
    UnbindOneVolumeShell();
    gEfiShellParametersProtocol = nullptr;
    gImageHandle = nullptr;
    SHELL_STATE_TEST::TearDown();
    // The host files go last, after the base teardown has finished with the firmware that had them
    // installed.
    fs::remove_all(Volume);
  }

  fs::path Volume;
  EFI_HANDLE Partition = nullptr;
  EFI_SHELL_PARAMETERS_PROTOCOL Parameters = {};
};

TEST_F(EXECUTE_FILE_TEST, SearchTriesTheNameThenScriptsThenApplications) {
  // The result joins the typed name and the extension tried, so it reads "tool.NSH" although the
  // file on disk is "Tool.NsH".
  EXPECT_EQ(TakeText(FindFileWithExtensions(u"tool", DEFAULT_COMMAND_EXTENSIONS)), u"FS0:\\efi\\tools\\tool.NSH");
  EXPECT_EQ(TakeText(FindFileWithExtensions(u"tool.efi", DEFAULT_COMMAND_EXTENSIONS)), u"tool.efi");
  // A directory does not count as a match, even with a fitting name.
  EXPECT_EQ(TakeText(FindFile(u"folder.efi")), u"(null)");
  EXPECT_EQ(ClassifyCommandWord(u"TOOL"), COMMAND_WORD_SCRIPT);
  EXPECT_EQ(ClassifyCommandWord(u"tool.efi"), COMMAND_WORD_APPLICATION);
  EXPECT_EQ(ClassifyCommandWord(u"argv"), COMMAND_WORD_APPLICATION);
  EXPECT_EQ(ClassifyCommandWord(u"fs0:"), COMMAND_WORD_FILE_SYSTEM_CHANGE);
  EXPECT_EQ(ClassifyCommandWord(u"fs0:x:"), COMMAND_WORD_NOT_FOUND);
  EXPECT_EQ(ClassifyCommandWord(u"nothing"), COMMAND_WORD_NOT_FOUND);
  // Forward slashes turn into backslashes, ".." takes "tools" away again, and the current
  // directory supplies the volume.
  EXPECT_EQ(TakeText(QualifyPath(u"tools/../a.nsh")), u"FS0:\\a.nsh");
  EXPECT_EQ(TakeText(QualifyPath(u"fs0:\\x\\.\\y")), u"FS0:\\x\\y");
}

TEST_F(EXECUTE_FILE_TEST, ScriptFoundBeforeTheApplicationRunsAsAScript) {
  EXPECT_EQ(RunCommandLine(u"Tool a", nullptr), EFI_SUCCESS);
  // The script's %1 became "a". The leading "@" keeps the line from being echoed, which is why the
  // transcript is empty.
  EXPECT_EQ(gRecorded, (std::vector<std::u16string>{u"rec", u"in", u"script", u"a"}));
  EXPECT_EQ(Transcript(), "");
}

TEST_F(EXECUTE_FILE_TEST, ApplicationSeesItsPathArgumentsAndSetsLastError) {
  UINT64 CommandStatus = 0;
  // A warning status is no failure: no summary line.
  EXPECT_EQ(RunCommandLine(u"argv \"a b\" c^\"d -status 7", &CommandStatus), 7u);
  EXPECT_EQ(CommandStatus, 7u);
  EXPECT_EQ(Env(u"lasterror"), u"0x7");
  // Argv[0] is the path that was found, and the other arguments have quotes and carets resolved.
  // The load options carry the line as typed.
  EXPECT_EQ(Transcript(),
            "Argc: 5\r\n"
            "Argv[0]: <FS0:\\argv.EFI>\r\n"
            "Argv[1]: <a b>\r\n"
            "Argv[2]: <c\"d>\r\n"
            "Argv[3]: <-status>\r\n"
            "Argv[4]: <7>\r\n"
            "LoadOptions: <argv \"a b\" c^\"d -status 7>\r\n");
}

TEST_F(EXECUTE_FILE_TEST, FailuresOfImagesAreSummarisedAndRecorded) {
  EXPECT_EQ(RunCommandLine(u"text.efi", nullptr), EFI_LOAD_ERROR);
  // The 64-bit error status is recorded in 32 bits with the error bit moved to the top, so load
  // error 1 reads 0x80000001 and not found, 14, reads 0x8000000E.
  EXPECT_EQ(Env(u"lasterror"), u"0x80000001");
  EXPECT_EQ(RunCommandLine(u"fs0:\\driver.efi", nullptr), EFI_UNSUPPORTED);
  EXPECT_EQ(Env(u"lasterror"), u"0x80000003");
  EXPECT_EQ(RunCommandLine(u"argv -error 14", nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(Env(u"lasterror"), u"0x8000000E");
  const std::string Printed = Transcript();
  // Searching for the three lines as one piece also checks their order: the driver's message comes
  // before its own summary.
  EXPECT_NE(Printed.find("Command Error Status: Load Error\r\n"
                         "The image is not an application.\r\n"
                         "Command Error Status: Unsupported\r\n"),
            std::string::npos)
      << Printed;
  EXPECT_NE(Printed.find("Command Error Status: Not Found\r\n"), std::string::npos) << Printed;
  EXPECT_EQ(RunCommandLine(u"FS0:", nullptr), EFI_SUCCESS);
}

TEST_F(EXECUTE_FILE_TEST, CurrentDirectoryThatVanishedIsForgotten) {
  ASSERT_EQ(SetEnvInternal(u"cwd", u"FS0:\\efi", TRUE), EFI_SUCCESS);
  // An unknown command returns success here, so the test rests on "cwd" alone: it stays while the
  // directory exists and is dropped by the first command run after the directory is gone.
  EXPECT_EQ(RunCommandLine(u"nosuchcmd", nullptr), EFI_SUCCESS);
  EXPECT_EQ(Env(u"cwd"), u"FS0:\\efi");
  fs::remove_all(Volume / "efi");
  EXPECT_EQ(RunCommandLine(u"nosuchcmd", nullptr), EFI_SUCCESS);
  EXPECT_EQ(Env(u"cwd"), u"(null)");
}

}  // namespace
