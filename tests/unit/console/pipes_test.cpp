// Pipes and redirection through the command executor with internal
// commands: what each stage sees, and that every handle, adapter and buffer
// is gone and the console is back afterwards (the fixture fails a test that
// leaks pool memory or leaves a protocol installed).
#include <gtest/gtest.h>

#include <string>

#include "platform/hii/string_package.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/core/console_stdin.h"
#include "shell/core/console_stdout.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/execute.h"
#include "shell/core/nul_file.h"
#include "shell/core/redirection.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"
#include "tests/unit/cmdline/shell_state_fixture.h"

namespace {

// The shell protocol's file services as far as these commands need them: the
// members of the handle itself, and "NUL" as the only name that opens.
EFI_STATUS EFIAPI ReadFile(SHELL_FILE_HANDLE Handle, UINTN* Size, VOID* Buffer) {
  return FileFromShellHandle(Handle)->Read(FileFromShellHandle(Handle), Size, Buffer);
}
EFI_STATUS EFIAPI WriteFile(SHELL_FILE_HANDLE Handle, UINTN* Size, VOID* Buffer) {
  return FileFromShellHandle(Handle)->Write(FileFromShellHandle(Handle), Size, Buffer);
}
EFI_STATUS EFIAPI CloseFile(SHELL_FILE_HANDLE Handle) {
  return FileFromShellHandle(Handle)->Close(FileFromShellHandle(Handle));
}
EFI_STATUS EFIAPI OpenFileByName(const CHAR16* Name, SHELL_FILE_HANDLE* Handle, UINT64) {
  if (StrAsciiICmp(Name, u"NUL") != 0) return EFI_NOT_FOUND;
  *Handle = NulFile();
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI DeleteFileByName(const CHAR16*) { return EFI_SUCCESS; }

// say: prints its arguments and a line break through its standard output.
SHELL_STATUS Say(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  for (UINTN Index = 1; Index < gEfiShellParametersProtocol->Argc; ++Index) {
    (void)PrintText(gEfiShellParametersProtocol->Argv[Index]);
  }
  (void)PrintText(u"\r\n");
  return SHELL_SUCCESS;
}

// count: reads its standard input to the end and prints "<N bytes: text>",
// the text read as UCS-2 after a byte-order mark, else as bytes.
SHELL_STATUS Count(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  std::string Bytes;
  for (;;) {
    char Piece[7];
    UINTN Size = sizeof(Piece);
    if (EFI_ERROR(ReadFile(gEfiShellParametersProtocol->StdIn, &Size, Piece)) || Size == 0) break;
    Bytes.append(Piece, Size);
  }
  const UINTN Total = Bytes.size();
  std::u16string Text;
  if (Bytes.size() >= 2 && Bytes.compare(0, 2, "\xFF\xFE") == 0) {
    for (UINTN At = 2; At + 1 < Bytes.size(); At += 2) {
      Text += static_cast<char16_t>(static_cast<UINT8>(Bytes[At]) | static_cast<UINT8>(Bytes[At + 1]) << 8);
    }
  } else {
    Text.assign(Bytes.begin(), Bytes.end());
  }
  while (!Text.empty() && (Text.back() == u'\n' || Text.back() == u'\r')) Text.pop_back();
  const std::u16string Line = u"<" + std::u16string(1, u'0' + static_cast<char16_t>(Total / 10)) +
                              std::u16string(1, u'0' + static_cast<char16_t>(Total % 10)) + u" bytes: " + Text +
                              u">\r\n";
  (void)PrintText(reinterpret_cast<const CHAR16*>(Line.c_str()));
  return SHELL_SUCCESS;
}

class PIPES_TEST : public SHELL_STATE_TEST {
 protected:
  void SetUp() override {
    SHELL_STATE_TEST::SetUp();
    ResetShellCoreState();
    ASSERT_EQ(AddShellCoreStrings(&gShellCore.ShellHiiHandle), EFI_SUCCESS);
    Shell.ReadFile = ReadFile;
    Shell.WriteFile = WriteFile;
    Shell.CloseFile = CloseFile;
    Shell.OpenFileByName = OpenFileByName;
    Shell.DeleteFileByName = DeleteFileByName;
    Shell.GetEnv = StoreGetEnv;
    Parameters.StdIn = ConsoleStdIn();
    Parameters.StdOut = ConsoleStdOut();
    Parameters.StdErr = ConsoleStdErr();
    gEfiShellProtocol = &Shell;
    gEfiShellParametersProtocol = &Parameters;
    Register(u"say", FALSE, Say);
    Register(u"count", FALSE, Count);
    ConOut = gST->ConOut;
    ConIn = gST->ConIn;
  }
  void TearDown() override {
    gEfiShellProtocol = nullptr;
    gEfiShellParametersProtocol = nullptr;
    RemoveStringPackages(gShellCore.ShellHiiHandle);
    SHELL_STATE_TEST::TearDown();
  }
  void ExpectConsoleBack() {
    EXPECT_EQ(gST->ConOut, ConOut);
    EXPECT_EQ(gST->ConIn, ConIn);
    EXPECT_EQ(Parameters.StdIn, ConsoleStdIn());
    EXPECT_EQ(Parameters.StdOut, ConsoleStdOut());
    EXPECT_TRUE(IsListEmpty(&gShellCore.PipeStack));
  }

  EFI_SHELL_PROTOCOL Shell = {};
  EFI_SHELL_PARAMETERS_PROTOCOL Parameters = {};
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut = nullptr;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* ConIn = nullptr;
};

TEST_F(PIPES_TEST, EachStageReadsWhatTheOneBeforeWrote) {
  EXPECT_EQ(RunCommandLine(u"say abc | count", nullptr), EFI_SUCCESS);
  ExpectConsoleBack();
  // The mark, "abc" and the line break.
  EXPECT_EQ(Transcript(), "<12 bytes: abc>\r\n");
  EXPECT_EQ(RunCommandLine(u"say abc |a count | count", nullptr), EFI_SUCCESS);
  ExpectConsoleBack();
  EXPECT_EQ(Transcript(), "<12 bytes: abc>\r\n<36 bytes: <05 bytes: abc>>\r\n");
}

TEST_F(PIPES_TEST, StagesAreExpandedOnceWithTheWholeLine) {
  ASSERT_EQ(SetEnvInternal(u"path", u"fs0:\\", TRUE), EFI_SUCCESS);
  // Expanded again as a stage, the escaped "%path%" would turn into fs0:\ too.
  EXPECT_EQ(RunCommandLine(u"say x | say ^%path^% %path%", nullptr), EFI_SUCCESS);
  ExpectConsoleBack();
  EXPECT_EQ(Transcript(), "%path%fs0:\\\r\n");
}

TEST_F(PIPES_TEST, OutputToAVariableAndBackIntoAPipe) {
  EXPECT_EQ(RunCommandLine(u"say hello >v greeting", nullptr), EFI_SUCCESS);
  ExpectConsoleBack();
  EXPECT_EQ(Env(u"greeting"), u"hello");
  EXPECT_EQ(RunCommandLine(u"count <v greeting | count", nullptr), EFI_SUCCESS);
  ExpectConsoleBack();
  EXPECT_EQ(Transcript(), "<40 bytes: <12 bytes: hello>>\r\n");
  EXPECT_EQ(RunCommandLine(u"say gone > nul", nullptr), EFI_SUCCESS);
  ExpectConsoleBack();
  EXPECT_EQ(Transcript(), "<40 bytes: <12 bytes: hello>>\r\n");
}

TEST_F(PIPES_TEST, FailuresLeaveNothingRedirected) {
  EXPECT_EQ(RunCommandLine(u"say a > nul > nul", nullptr), EFI_NOT_FOUND);
  ExpectConsoleBack();
  EXPECT_EQ(RunCommandLine(u"say a | count < nul", nullptr), EFI_INVALID_PARAMETER);
  ExpectConsoleBack();
  EXPECT_EQ(RunCommandLine(u"say a |", nullptr), EFI_INVALID_PARAMETER);
  ExpectConsoleBack();
  EXPECT_EQ(RunCommandLine(u"say a | nosuch", nullptr), EFI_NOT_FOUND);
  ExpectConsoleBack();
  EXPECT_EQ(Transcript(),
            "Redundant redirection specified.\r\n"
            "Command Error Status: Not Found\r\n"
            "Unable to redirect file.\r\n"
            "Command Error Status: Invalid Parameter\r\n"
            "Invalid use of pipe (|).\r\n"
            "'nosuch' is not recognized as an internal or external command, operable program, or script file.\r\n");
}

}  // namespace
