// The command library services over a recording shell protocol: the break
// request, quote stripping, the growing string, the directory tests and the
// opening helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/lib/append_text.h"
#include "shell/lib/break_request.h"
#include "shell/lib/command_help.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/open_with_attributes.h"
#include "shell/lib/strip_quotes.h"

namespace {

// Runs the shell library helpers against a shell protocol whose functions are the fakes below. The
// fakes log calls as short texts in the RECORD behind gRecord, and the tests compare that log with
// the order of calls they expect. SetUp has to set gRecord and gEfiShellProtocol before a helper
// runs, and TearDown clears them again. Text narrows CHAR16 names for the log and the comparisons,
// and shows null as "(null)".
std::string Text(const CHAR16* Name) { return Name == nullptr ? "(null)" : std::string(Name, Name + StrLen(Name)); }

// What the fake shell protocol was asked, and the one file it can open.
struct RECORD {
  std::vector<std::string> Calls;
  EFI_FILE_PROTOCOL File = {};
  UINT64 OpenFails = 0;  // OpenFileByName answers this when non-zero
  // A path of just the end node: enough for the map lookup to answer with something other than
  // null.
  UINT8 MapDevicePath[4] = {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0};
};
// The fakes are plain functions without a context argument, so they reach the fixture's RECORD
// through this pointer. It is valid only between SetUp and TearDown.
RECORD* gRecord = nullptr;

EFI_STATUS EFIAPI FakeOpenFileByName(const CHAR16* Name, SHELL_FILE_HANDLE* Handle, UINT64 Mode) {
  // The mode is logged as two digits: bit 63, the create flag, then the read (1) and write (2)
  // bits added up. Read, write and create together give "13".
  gRecord->Calls.push_back("open " + Text(Name) + " " + std::to_string(Mode >> 63) + std::to_string(Mode & 3));
  // The attempt is already logged at this point, and a failing open leaves the handle untouched.
  if (gRecord->OpenFails != 0) return gRecord->OpenFails;
  *Handle = &gRecord->File;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI FakeCreateFile(const CHAR16* Name, UINT64 Attributes, SHELL_FILE_HANDLE* Handle) {
  // Attributes are logged in decimal, so EFI_FILE_DIRECTORY (0x10) shows up as 16.
  gRecord->Calls.push_back("create " + Text(Name) + " attr " + std::to_string(Attributes));
  *Handle = &gRecord->File;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI FakeCloseFile(SHELL_FILE_HANDLE) {
  gRecord->Calls.push_back("close");
  return EFI_SUCCESS;
}
EFI_FILE_INFO* EFIAPI FakeGetFileInfo(SHELL_FILE_HANDLE) {
  // A fresh pool block for each call, because the caller of GetFileInfo has to free what it gets.
  auto* Info = static_cast<EFI_FILE_INFO*>(AllocateZeroPool(sizeof(EFI_FILE_INFO)));
  Info->Size = sizeof(EFI_FILE_INFO);
  // No directory bit, so whatever these tests manage to open counts as a plain file.
  Info->Attribute = EFI_FILE_ARCHIVE;
  return Info;
}
EFI_STATUS EFIAPI FakeSetFileInfo(SHELL_FILE_HANDLE, const EFI_FILE_INFO* Info) {
  gRecord->Calls.push_back("setinfo attr " + std::to_string(Info->Attribute));
  return EFI_SUCCESS;
}
const EFI_DEVICE_PATH_PROTOCOL* EFIAPI FakeGetDevicePathFromMap(const CHAR16* Name) {
  gRecord->Calls.push_back("map " + Text(Name));
  // FS0: is the only mapping, in upper or lower case; other names get null.
  return StrAsciiICmp(Name, u"FS0:") == 0 ? reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(gRecord->MapDevicePath)
                                          : nullptr;
}
EFI_STATUS EFIAPI FakeOpenFileList(CHAR16* Path, UINT64, EFI_SHELL_FILE_INFO**) {
  gRecord->Calls.push_back("openlist " + Text(Path));
  return EFI_NOT_FOUND;
}
EFI_STATUS EFIAPI FakeGetHelpText(const CHAR16* Command, const CHAR16*, CHAR16** Text) {
  // The command name picks the case: "none" has no help, "blank" has only white space, and other
  // names get one line with a trailing space and an extra line end to trim.
  if (StrCmp(Command, u"none") == 0) return EFI_NOT_FOUND;
  *Text = StrDup(StrCmp(Command, u"blank") == 0 ? u" \r\n \r\n" : u"Copies files.\tx \r\n\r\n");
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI FakeRemoveDup(EFI_SHELL_FILE_INFO**) { return EFI_SUCCESS; }
EFI_STATUS EFIAPI FakeFreeFileList(EFI_SHELL_FILE_INFO** List) {
  gRecord->Calls.push_back("freelist");
  FreePool(*List);
  *List = nullptr;
  return EFI_SUCCESS;
}

class COMMAND_LIBRARY : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    // The base SetUp has to come first, since the collation lookup below goes through the firmware
    // it provides.
    gRecord = &Record;
    Shell.OpenFileByName = FakeOpenFileByName;
    Shell.CreateFile = FakeCreateFile;
    Shell.CloseFile = FakeCloseFile;
    Shell.GetFileInfo = FakeGetFileInfo;
    Shell.SetFileInfo = FakeSetFileInfo;
    Shell.GetDevicePathFromMap = FakeGetDevicePathFromMap;
    Shell.OpenFileList = FakeOpenFileList;
    Shell.RemoveDupInFileList = FakeRemoveDup;
    Shell.FreeFileList = FakeFreeFileList;
    Shell.GetHelpText = FakeGetHelpText;
    gEfiShellProtocol = &Shell;
    ASSERT_EQ(LocateUnicodeCollation(), EFI_SUCCESS);
  }
  void TearDown() override {
    // These globals point into the fixture or at its firmware, so they are cleared before the base
    // class takes the firmware down.
    gEfiShellProtocol = nullptr;
    gUnicodeCollation = nullptr;
    gRecord = nullptr;
    FIRMWARE_TEST::TearDown();
  }

  RECORD Record;
  EFI_SHELL_PROTOCOL Shell = {};
};

TEST_F(COMMAND_LIBRARY, OneCtrlCIsSeenByOnePoll) {
  // Shell starts zeroed, so ExecutionBreak is still null here; a shell without a break event means
  // no break.
  EXPECT_FALSE(IsBreakRequested());
  ASSERT_EQ(BS()->CreateEvent(0, TPL_APPLICATION, nullptr, nullptr, &Shell.ExecutionBreak), EFI_SUCCESS);
  EXPECT_FALSE(IsBreakRequested());
  ASSERT_EQ(BS()->SignalEvent(Shell.ExecutionBreak), EFI_SUCCESS);
  // Checking a signalled event also clears it, so the first poll uses up the break and the second
  // finds nothing.
  EXPECT_TRUE(IsBreakRequested());
  EXPECT_FALSE(IsBreakRequested());
  EXPECT_EQ(BS()->CloseEvent(Shell.ExecutionBreak), EFI_SUCCESS);
  gEfiShellProtocol = nullptr;
  EXPECT_FALSE(IsBreakRequested());
}

TEST_F(COMMAND_LIBRARY, StripQuotesKeepsTheSecondOfTwoAdjacentQuotes) {
  // A quote is dropped, but one directly after a dropped quote is kept. Four quotes in a row
  // therefore go drop, keep, drop, keep and leave two.
  const std::pair<const CHAR16*, const char*> Cases[] = {
      {u"\"FS0:\\a b\\*.txt\"", "FS0:\\a b\\*.txt"},
      {u"a\"\"b", "a\"b"},
      {u"\"\"\"\"", "\"\""},
      {u"plain", "plain"},
      {u"end\"", "end"},
      {u"", ""},
  };
  for (const auto& [Input, Expected] : Cases) {
    CHAR16* Copy = nullptr;
    ASSERT_EQ(StripQuotes(Input, &Copy), EFI_SUCCESS);
    EXPECT_EQ(Text(Copy), Expected);
    FreePool(Copy);
  }
  CHAR16* Copy = nullptr;
  EXPECT_EQ(StripQuotes(nullptr, &Copy), EFI_INVALID_PARAMETER);
}

TEST_F(COMMAND_LIBRARY, AppendTextGrowsAndAlwaysMakesProgress) {
  CHAR16* String = nullptr;
  UINTN Size = 0;
  // A count of 0 takes the whole source; another count limits it, so 2 of "defgh" turns "abc" into
  // "abcde". Size is in bytes and includes the NUL.
  ASSERT_NE(AppendText(&String, &Size, u"abc", 0), nullptr);
  ASSERT_NE(AppendText(&String, &Size, u"defgh", 2), nullptr);
  EXPECT_EQ(Text(String), "abcde");
  EXPECT_GE(Size, StrSize(String));
  // An empty source must neither loop nor shrink the string.
  ASSERT_NE(AppendText(&String, &Size, u"", 0), nullptr);
  EXPECT_EQ(Text(String), "abcde");
  // A null source is no error: the same string comes back unchanged.
  EXPECT_EQ(AppendText(&String, &Size, nullptr, 0), String);
  const UINTN Before = Size;
  // The string may move when it grows, which is why its address is passed. A hundred rounds of ten
  // characters outgrow the first buffer.
  for (int I = 0; I < 100; ++I) ASSERT_NE(AppendText(&String, &Size, u"0123456789", 0), nullptr);
  EXPECT_EQ(StrLen(String), 5u + 1000u);
  EXPECT_GT(Size, Before);
  FreePool(String);

  // Without a size a new string is started from the source alone.
  CHAR16* Fresh = nullptr;
  ASSERT_NE(AppendText(&Fresh, nullptr, u"xyz", 2), nullptr);
  EXPECT_EQ(Text(Fresh), "xy");
  FreePool(Fresh);
  CHAR16* Empty = nullptr;
  UINTN EmptySize = 0;
  // Even an empty source gives a new string, so the result is "" and not null.
  ASSERT_NE(AppendText(&Empty, &EmptySize, u"", 0), nullptr);
  EXPECT_EQ(Text(Empty), "");
  FreePool(Empty);
}

TEST_F(COMMAND_LIBRARY, OnlyARootNameCountsAsADirectoryWhenTheOpenFails) {
  // With every open failing, only the name can decide: it must be a mapped volume with nothing
  // after the colon but one separator. "FS1:\" has the right form but no mapping, and "FS0:x" has
  // a character that is no separator.
  Record.OpenFails = EFI_NOT_FOUND;
  const std::pair<const CHAR16*, EFI_STATUS> Cases[] = {
      {u"FS0:\\", EFI_SUCCESS},   {u"FS0:", EFI_SUCCESS},     {u"fs0:/", EFI_SUCCESS}, {u"FS0:x", EFI_NOT_FOUND},
      {u"FS0:xy", EFI_NOT_FOUND}, {u"FS1:\\", EFI_NOT_FOUND}, {u"x", EFI_NOT_FOUND},
  };
  for (const auto& [Name, Expected] : Cases) EXPECT_EQ(IsDirectoryPath(Name), Expected) << Text(Name);
  Record.OpenFails = 0;
  // An open file is no directory; the handle is closed again.
  Record.Calls.clear();
  EXPECT_EQ(IsDirectoryPath(u"FS0:\\file"), EFI_NOT_FOUND);
  EXPECT_EQ(IsFilePath(u"FS0:\\file"), EFI_SUCCESS);
  // This is the close made for IsFilePath, the later of the two calls.
  EXPECT_EQ(Record.Calls.back(), "close");
}

TEST_F(COMMAND_LIBRARY, CreatingAFileMakesItsParentDirectoryAndSetsItsAttributes) {
  SHELL_FILE_HANDLE Handle = nullptr;
  ASSERT_EQ(OpenFileWithAttributes(u"FS0:\\logs\\out.txt", &Handle,
                                   EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE, EFI_FILE_HIDDEN),
            EFI_SUCCESS);
  // The parent is created and its handle closed before the file is opened. The final 2 is
  // EFI_FILE_HIDDEN alone: the requested attributes replace the archive bit that FakeGetFileInfo
  // reports.
  const std::vector<std::string> Expected = {"create FS0:\\logs\\ attr 16", "close", "open FS0:\\logs\\out.txt 13",
                                             "setinfo attr 2"};
  EXPECT_EQ(Record.Calls, Expected);

  Record.Calls.clear();
  ASSERT_EQ(OpenFileWithAttributes(u"nul", &Handle, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE,
                                   EFI_FILE_HIDDEN),
            EFI_SUCCESS);
  // "nul" has no parent to create, and the hidden attribute is not applied to it.
  EXPECT_EQ(Record.Calls, std::vector<std::string>{"open nul 13"});

  Record.Calls.clear();
  ASSERT_EQ(OpenFileWithAttributes(u"FS0:\\newdir", &Handle,
                                   EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE, EFI_FILE_DIRECTORY),
            EFI_SUCCESS);
  // A directory is made by the create call alone: no open follows, and its attributes go in with
  // the creation.
  EXPECT_EQ(Record.Calls, std::vector<std::string>{"create FS0:\\newdir attr 16"});
}

TEST_F(COMMAND_LIBRARY, AQuotedPatternThatMatchesNothingLeavesNoList) {
  EFI_SHELL_FILE_INFO* List = nullptr;
  // The quotes are gone by the time the pattern reaches OpenFileList. When nothing matches, the
  // list is still released through the protocol and the caller's pointer ends up null.
  EXPECT_EQ(OpenMatchingFiles(u"\"FS0:\\no such\\*\"", EFI_FILE_MODE_READ, &List), EFI_NOT_FOUND);
  EXPECT_EQ(List, nullptr);
  const std::vector<std::string> Expected = {"openlist FS0:\\no such\\*", "freelist"};
  EXPECT_EQ(Record.Calls, Expected);
  EXPECT_EQ(PathExists(u"FS0:\\no such"), EFI_NOT_FOUND);
}

TEST_F(COMMAND_LIBRARY, HelpIsPrintedWithOneLineEndAndOptionallyTheName) {
  ASSERT_EQ(PrintCommandHelp(u"cp", nullptr, FALSE), EFI_SUCCESS);
  ASSERT_EQ(PrintCommandHelp(u"cp", u"NAME", TRUE), EFI_SUCCESS);
  EXPECT_EQ(PrintCommandHelp(u"none", nullptr, FALSE), EFI_NOT_FOUND);
  // A page of blanks trims down to nothing and prints as an empty line.
  EXPECT_EQ(PrintCommandHelp(u"blank", nullptr, FALSE), EFI_SUCCESS);
  // The trailing blanks and line ends are trimmed and one line end is added, while the tab inside
  // the text stays. With TRUE the padded command name comes first; "none" prints nothing, and
  // "blank" gives the last line end.
  EXPECT_EQ(Transcript(), "Copies files.\tx\r\ncp            - Copies files.\tx\r\n\r\n");
}

}  // namespace
