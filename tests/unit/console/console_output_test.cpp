// Console output through the shell's handles and the console logger, and the
// adapters that put files in the console's place.
#include <gtest/gtest.h>

#include <string>

#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/console_logger.h"
#include "shell/core/console_stdout.h"
#include "shell/core/memory_file.h"
#include "shell/core/text_adapters.h"
#include "tests/unit/console/console_fixture.h"

namespace {

// Runs the console tests with the console logger installed over the base fixture's console. Text
// sent to gST->ConOut or ConsoleStdOut() can then be checked twice: Transcript() shows what
// reached the console, and HistoryCell() shows what the logger recorded for scrolling back. The
// logger is installed after the base setup and removed before the base teardown, and a derived
// fixture scripts key presses by overriding Keys().
class CONSOLE_OUTPUT_TEST : public CONSOLE_TEST {
 protected:
  // A bad script is reported with EXPECT_TRUE because the ASSERT macros return without a value and
  // so don't compile in a function that returns one.
  hostfw::CONSOLE_CONFIG ConsoleConfig() const override {
    hostfw::CONSOLE_CONFIG Config;
    std::string Error;
    EXPECT_TRUE(hostfw::ParseKeyScript(Keys(), hostfw::KEY_SCRIPT_SYNTAX::TEXT, &Config.Keys, &Error)) << Error;
    return Config;
  }
  virtual const char* Keys() const { return ""; }
  void SetUp() override {
    CONSOLE_TEST::SetUp();
    ASSERT_EQ(InstallConsoleLogger(), EFI_SUCCESS);
  }
  void TearDown() override {
    UninstallConsoleLogger();
    CONSOLE_TEST::TearDown();
  }
  CONSOLE_LOGGER* Logger() { return gShellCore.ConsoleLogger; }
  // A stored row takes ColsPerScreen + 2 cells, not ColsPerScreen. With 80 columns, row 1 starts
  // at cell 82.
  CHAR16 HistoryCell(UINTN Row, UINTN Column) {
    return Logger()->Buffer[Row * (Logger()->ColsPerScreen + 2) + Column];
  }
};

TEST_F(CONSOLE_OUTPUT_TEST, StandardOutputWritesExactlyTheBytesGivenAfterOneMark) {
  const char16_t Unterminated[] = {u'\xFEFF', u'a', u'b', u'c', u'X', u'Y'};
  // Eight bytes cover the mark and "abc". The X and Y behind them must not be printed.
  UINTN Size = 4 * sizeof(CHAR16);
  ASSERT_EQ(ConsoleStdOut()->Write(ConsoleStdOut(), &Size, Unterminated), EFI_SUCCESS);
  // A NUL inside the count ends the text as well.
  const char16_t WithNul[] = {u'd', u'\0', u'Z'};
  // The size counts all three characters, so only the NUL can keep the Z from being printed.
  Size = sizeof(WithNul);
  ASSERT_EQ(ConsoleStdOut()->Write(ConsoleStdOut(), &Size, WithNul), EFI_SUCCESS);
  EXPECT_EQ(Transcript(), "abcd");
  // The mark takes no cell: "abc" fills columns 0 to 2 and the second write goes on at column 3.
  EXPECT_EQ(HistoryCell(0, 3), u'd');
  EXPECT_EQ(ConsoleStdOut()->Read(ConsoleStdOut(), &Size, nullptr), EFI_UNSUPPORTED);
}

TEST_F(CONSOLE_OUTPUT_TEST, NoConsoleOutRefusesOutputClearingAndCursorMoves) {
  // The flag is set after the logger was installed, so it has to be looked at on each call and not
  // just at installation.
  gShellCore.StartOptions.Flags |= START_OPTION_NO_CONSOLE_OUT;
  UINTN Size = 4;
  EXPECT_EQ(ConsoleStdOut()->Write(ConsoleStdOut(), &Size, u"hi"), EFI_UNSUPPORTED);
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  EXPECT_EQ(Out->OutputString(Out, u"hi"), EFI_UNSUPPORTED);
  EXPECT_EQ(Out->ClearScreen(Out), EFI_UNSUPPORTED);
  EXPECT_EQ(Out->SetCursorPosition(Out, 1, 1), EFI_UNSUPPORTED);
  EXPECT_EQ(Transcript(), "");
}

TEST_F(CONSOLE_OUTPUT_TEST, ClearScreenPutsTheRecordedCursorAtTheTopOfTheScreenInView) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  // Enough lines to scroll the screen, so that its top row is no longer row 0 of the history. The
  // ASSERT_GT below makes sure of it.
  for (int Line = 0; Line < 40; ++Line) ASSERT_EQ(Out->OutputString(Out, u"line\r\n"), EFI_SUCCESS);
  const UINTN Home = Logger()->HomeStartRow;
  ASSERT_GT(Home, 0u);
  ASSERT_EQ(Out->ClearScreen(Out), EFI_SUCCESS);
  // The recorded cursor row counts from the start of the history, so the top of the screen is Home
  // and not 0.
  EXPECT_EQ(Logger()->HistoryMode.CursorRow, static_cast<INT32>(Home));
  EXPECT_EQ(Logger()->HistoryMode.CursorColumn, 0);
  ASSERT_EQ(Out->OutputString(Out, u"x"), EFI_SUCCESS);
  EXPECT_EQ(HistoryCell(Home, 0), u'x');
  // The lines above the cleared screen stay for scrolling back.
  EXPECT_EQ(HistoryCell(Home - 1, 0), u'l');
  // The column comes first: column 5, row 2 of the screen, which is row Home + 2 of the history.
  ASSERT_EQ(Out->SetCursorPosition(Out, 5, 2), EFI_SUCCESS);
  EXPECT_EQ(Logger()->HistoryMode.CursorRow, static_cast<INT32>(Home + 2));
}

TEST_F(CONSOLE_OUTPUT_TEST, LinesOfTheFullWidthWrapInTheHistory) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  // The first ColsPerScreen characters fill row 0. The other three take columns 0 to 2 of row 1
  // and leave the cursor at column 3.
  const std::u16string Long(Logger()->ColsPerScreen + 3, u'w');
  ASSERT_EQ(Out->OutputString(Out, reinterpret_cast<const CHAR16*>(Long.c_str())), EFI_SUCCESS);
  EXPECT_EQ(Logger()->HistoryMode.CursorRow, 1);
  EXPECT_EQ(Logger()->HistoryMode.CursorColumn, 3);
  EXPECT_EQ(HistoryCell(1, 2), u'w');
}

class HALTED_OUTPUT_TEST : public CONSOLE_OUTPUT_TEST {
 protected:
  const char* Keys() const override { return "{ctrl-s}x"; }
};

TEST_F(HALTED_OUTPUT_TEST, CtrlSHoldsOutputUntilAnotherKey) {
  // Output is halted before anything is printed, so the OutputString call itself has to take the
  // scripted keys, clear the flag and then print its text.
  gShellCore.OutputHalted = TRUE;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  ASSERT_EQ(Out->OutputString(Out, u"go"), EFI_SUCCESS);
  EXPECT_FALSE(gShellCore.OutputHalted);
  EXPECT_EQ(Transcript(), "go");
}

using TextAdapterTest = CONSOLE_TEST;

TEST_F(TextAdapterTest, TextInputTypesTheFileThenIsNotReady) {
  EFI_FILE_PROTOCOL* File = CreateMemFile(TRUE);
  ASSERT_NE(File, nullptr);
  ASSERT_EQ(Write(File, u"a\r"), EFI_SUCCESS);
  // The write left the position at the end of the file, where the adapter would find nothing to
  // type.
  ASSERT_EQ(File->SetPosition(File, 0), EFI_SUCCESS);
  EFI_HANDLE Handle = nullptr;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* Input = CreateTextInOnFile(File, &Handle);
  ASSERT_NE(Input, nullptr);
  EXPECT_NE(Handle, nullptr);
  std::u16string Typed;
  EFI_INPUT_KEY Key = {};
  // The loop ends at the first status other than success. The byte-order mark of the Unicode
  // memory file must not show up as a key, so Typed holds just the two characters written.
  while (Input->ReadKeyStroke(Input, &Key) == EFI_SUCCESS) {
    EXPECT_EQ(Key.ScanCode, SCAN_NULL);
    Typed += Key.UnicodeChar;
  }
  EXPECT_EQ(Typed, u"a\r");
  EXPECT_EQ(Input->ReadKeyStroke(Input, &Key), EFI_NOT_READY);
  // The adapter goes before the file it reads. It leaves the file open, which is why the test
  // closes the file itself.
  CloseTextInOnFile(Input);
  EXPECT_EQ(File->Close(File), EFI_SUCCESS);
}

TEST_F(TextAdapterTest, TextOutputWritesTheFileAndKeepsTheScreenUntouched) {
  EFI_FILE_PROTOCOL* File = CreateMemFile(TRUE);
  ASSERT_NE(File, nullptr);
  EFI_HANDLE Handle = nullptr;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Screen = gST->ConOut;
  // Taken before the adapter exists, so that a change made while creating it would be noticed as
  // well.
  const INT32 ScreenAttribute = Screen->Mode->Attribute;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Output = CreateTextOutOnFile(File, &Handle, Screen);
  ASSERT_NE(Output, nullptr);
  ASSERT_EQ(Output->SetAttribute(Output, EFI_YELLOW), EFI_SUCCESS);
  ASSERT_EQ(Output->OutputString(Output, u"hi\r\n"), EFI_SUCCESS);
  EXPECT_EQ(Output->Mode->Attribute, static_cast<INT32>(EFI_YELLOW));
  EXPECT_EQ(Screen->Mode->Attribute, ScreenAttribute);
  UINTN Columns = 0;
  UINTN Rows = 0;
  EXPECT_EQ(Output->QueryMode(Output, 0, &Columns, &Rows), EFI_SUCCESS);
  EXPECT_EQ(Columns, 80u);
  // Mode 0 with 80 columns answers the query above, while a switch to mode 1 is refused.
  EXPECT_EQ(Output->SetMode(Output, 1), EFI_UNSUPPORTED);
  EXPECT_EQ(Transcript(), "");
  CloseTextOutOnFile(Output);
  // Closing the adapter left the file open, so what was written can be read back from the start.
  ASSERT_EQ(File->SetPosition(File, 0), EFI_SUCCESS);
  EXPECT_EQ(ReadAll(File), Ucs2(u"hi\r\n", true));
  EXPECT_EQ(File->Close(File), EFI_SUCCESS);
}

}  // namespace
