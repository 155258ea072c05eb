// The simple handle kinds: NUL, memory files, the ASCII wrapper and the
// environment-variable file.
#include <gtest/gtest.h>

#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "shell/core/ascii_file.h"
#include "shell/core/env_var_file.h"
#include "shell/core/environment.h"
#include "shell/core/memory_file.h"
#include "shell/core/nul_file.h"
#include "tests/unit/console/console_fixture.h"

namespace {

using FileHandlesTest = CONSOLE_TEST;

TEST_F(FileHandlesTest, NulSwallowsWritesAndReadsNothing) {
  EFI_FILE_PROTOCOL* Nul = NulFile();
  // The write reports success although the text is dropped, so a command with its output sent here
  // sees no error.
  EXPECT_EQ(Write(Nul, u"gone"), EFI_SUCCESS);
  EXPECT_EQ(ReadAll(Nul), "");
  UINT64 Position = 0;
  EXPECT_EQ(Nul->GetPosition(Nul, &Position), EFI_UNSUPPORTED);
  EFI_FILE_PROTOCOL* Opened = nullptr;
  EXPECT_EQ(Nul->Open(Nul, &Opened, u"x", EFI_FILE_MODE_READ, 0), EFI_NOT_FOUND);
  EXPECT_EQ(Nul->Close(Nul), EFI_SUCCESS);
}

TEST_F(FileHandlesTest, UnicodeMemoryFileStartsWithTheMarkAndTruncatesOnWrite) {
  EFI_FILE_PROTOCOL* Mem = CreateMemFile(TRUE);
  ASSERT_NE(Mem, nullptr);
  // More than the growth slack, so the buffer must grow while written.
  const std::u16string Long(3000, u'x');
  // The mark and 3000 characters make 2 + 6000 = 6002 bytes.
  ASSERT_EQ(Write(Mem, Long), EFI_SUCCESS);
  // Position 2 is just behind the mark. The short write there also cuts off the rest of the long
  // text, leaving 2 + 6 = 8 bytes.
  ASSERT_EQ(Mem->SetPosition(Mem, 2), EFI_SUCCESS);
  ASSERT_EQ(Write(Mem, u"abc"), EFI_SUCCESS);
  ASSERT_EQ(Mem->SetPosition(Mem, 0), EFI_SUCCESS);
  // Pieces of 3 bytes split characters between reads, and the joined bytes must still be complete.
  EXPECT_EQ(ReadAll(Mem, 3), Ucs2(u"abc", true));

  // One byte past the end of the 8-byte file is refused, while the largest UINT64 stands for the
  // end of the file and gives position 8.
  EXPECT_EQ(Mem->SetPosition(Mem, 9), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Mem->SetPosition(Mem, ~0ULL), EFI_SUCCESS);
  UINT64 Position = 0;
  ASSERT_EQ(Mem->GetPosition(Mem, &Position), EFI_SUCCESS);
  EXPECT_EQ(Position, 8u);
  EXPECT_EQ(Mem->Close(Mem), EFI_SUCCESS);
}

TEST_F(FileHandlesTest, MemoryFileInformationIsTheSizeOnly) {
  EFI_FILE_PROTOCOL* Mem = CreateMemFile(FALSE);
  ASSERT_NE(Mem, nullptr);
  ASSERT_EQ(Write(Mem, u"hello"), EFI_SUCCESS);
  // Too small on purpose: the failing call replaces it with the size needed, which the second call
  // then passes in.
  UINTN Size = 10;
  EFI_FILE_INFO Info = {};
  EXPECT_EQ(Mem->GetInfo(Mem, &EFI_FILE_INFO::GUID, &Size, &Info), EFI_BUFFER_TOO_SMALL);
  // 88 bytes: three 8-byte sizes, three 16-byte times, the 8-byte attributes and a name of one
  // CHAR16, padded to a multiple of 8.
  EXPECT_EQ(Size, 0x58u);
  ASSERT_EQ(Mem->GetInfo(Mem, &EFI_FILE_INFO::GUID, &Size, &Info), EFI_SUCCESS);
  EXPECT_EQ(Info.Size, 0x58u);
  // ASCII memory files hold one byte per character.
  EXPECT_EQ(Info.FileSize, 5u);
  EXPECT_EQ(Info.PhysicalSize, 5u);
  EXPECT_EQ(Mem->GetInfo(Mem, &EFI_FILE_SYSTEM_INFO::GUID, &Size, &Info), EFI_UNSUPPORTED);
  ASSERT_EQ(Mem->SetPosition(Mem, 0), EFI_SUCCESS);
  EXPECT_EQ(ReadAll(Mem), "hello");
  // Delete also closes the handle, so no Close follows.
  EXPECT_EQ(Mem->Delete(Mem), EFI_SUCCESS);
}

TEST_F(FileHandlesTest, AsciiWrapperWidensWithTheMarkFirstAndNarrowsByCount) {
  // Stands below the wrapper and collects the narrowed bytes, so both sides of the conversion can
  // be checked.
  BYTE_FILE Bytes;
  EFI_FILE_PROTOCOL* Ascii = CreateAsciiFileWrapper(&Bytes.File);
  ASSERT_NE(Ascii, nullptr);
  // The count ends the text, not a terminator: the buffer has none.
  const char16_t Unterminated[] = {u'\xFEFF', u'h', u'e', u'y', u'!', u'!'};
  // Eight bytes: the mark, which is not passed on to the byte file, and "hey". The exclamation
  // marks lie behind the count.
  UINTN Size = 4 * sizeof(CHAR16);
  ASSERT_EQ(Ascii->Write(Ascii, &Size, Unterminated), EFI_SUCCESS);
  EXPECT_EQ(Bytes.Bytes, "hey");
  ASSERT_EQ(Ascii->SetPosition(Ascii, 0), EFI_SUCCESS);
  // Odd and tiny sizes: a 3-byte read holds one character, the mark.
  UINTN Odd = 3;
  char16_t First[2] = {};
  ASSERT_EQ(Ascii->Read(Ascii, &Odd, First), EFI_SUCCESS);
  EXPECT_EQ(Odd, 2u);
  EXPECT_EQ(First[0], u'\xFEFF');
  // A reader with room for one character still gets past the mark.
  EXPECT_EQ(ReadAll(Ascii, 2), Ucs2(u"hey"));
  ASSERT_EQ(Ascii->SetPosition(Ascii, 0), EFI_SUCCESS);
  // Going back to position 0 brings the mark back as the first character read.
  EXPECT_EQ(ReadAll(Ascii, 6), Ucs2(u"hey", true));
  EXPECT_EQ(Ascii->Close(Ascii), EFI_SUCCESS);
  // Closing the wrapper closes the file below it too, so the test must not close Bytes.File again.
  EXPECT_TRUE(Bytes.Closed);
}

// Adds the shell's environment to the console fixture. It is set up after the base and freed
// before it, and Value() reads variables back without going through the file under test.
class ENV_FILE_TEST : public CONSOLE_TEST {
 protected:
  void SetUp() override {
    CONSOLE_TEST::SetUp();
    ASSERT_EQ(InitializeEnvironment(), EFI_SUCCESS);
  }
  void TearDown() override {
    FreeEnvironment();
    CONSOLE_TEST::TearDown();
  }
  static std::u16string Value(const CHAR16* Name) {
    CHAR16* Text = GetEnv(Name);
    // The text is copied before its pool buffer is freed. A missing variable gives null, which
    // must not reach the string constructor, so it reads as "(none)".
    std::u16string Result = Text == nullptr ? u"(none)" : Text;
    FreePool(Text);
    return Result;
  }
};

TEST_F(ENV_FILE_TEST, WritesAppendAndCloseDropsTheFinalLineBreak) {
  EFI_FILE_PROTOCOL* File = CreateEnvFile(u"myvar");
  ASSERT_NE(File, nullptr);
  ASSERT_EQ(Write(File, u"a"), EFI_SUCCESS);
  // The literal is in two parts because a hex escape takes every hex digit that follows, and the
  // "b" would become part of it. The mark is dropped and the rest is added to "a".
  ASSERT_EQ(Write(File, u"\xFEFF" u"b\r\n"), EFI_SUCCESS);
  // The value is stored at each write, with its line break. Only Close takes the break off.
  EXPECT_EQ(Value(u"myvar"), u"ab\r\n");
  ASSERT_EQ(File->Close(File), EFI_SUCCESS);
  EXPECT_EQ(Value(u"myvar"), u"ab");
  UINT32 Attributes = 0;
  // With no room for data, GetVariable fails but still reports the attributes, which are all that
  // is needed here.
  UINTN Size = 0;
  EXPECT_EQ(gRT->GetVariable(u"myvar", &SHELL_VARIABLE_GUID, &Attributes, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  // No non-volatile bit: a variable first created through the file is volatile.
  EXPECT_EQ(Attributes, EFI_VARIABLE_BOOTSERVICE_ACCESS);
}

TEST_F(ENV_FILE_TEST, ReadingEndsAfterTheValue) {
  ASSERT_EQ(SetEnvInternal(u"word", u"hello", TRUE), EFI_SUCCESS);
  EFI_FILE_PROTOCOL* File = CreateEnvFile(u"word");
  ASSERT_NE(File, nullptr);
  UINTN Size = 0;
  EXPECT_EQ(File->Read(File, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  // The mark and five characters make 6 * 2 = 12 bytes. Asking for the size uses up nothing, as
  // the full read below shows.
  EXPECT_EQ(Size, 12u);
  EXPECT_EQ(ReadAll(File, 4), Ucs2(u"hello", true));
  Size = 8;
  char Rest[8];
  // At the end a read succeeds with size 0, which is how a reader tells the end from an error.
  EXPECT_EQ(File->Read(File, &Size, Rest), EFI_SUCCESS);
  EXPECT_EQ(Size, 0u);
  EXPECT_EQ(File->Close(File), EFI_SUCCESS);
}

TEST_F(ENV_FILE_TEST, ProtectedVariablesRefuseWritesAndNonVolatileOnesStaySo) {
  ASSERT_EQ(SetEnvInternal(u"lasterror", u"0x0", TRUE), EFI_SUCCESS);
  // Opening a protected variable works. The refusal comes with the write, and the handle still has
  // to be closed.
  EFI_FILE_PROTOCOL* Protected = CreateEnvFile(u"lasterror");
  ASSERT_NE(Protected, nullptr);
  EXPECT_EQ(Write(Protected, u"0x5"), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Protected->Close(Protected), EFI_SUCCESS);
  EXPECT_EQ(Value(u"lasterror"), u"0x0");

  // FALSE makes the variable non-volatile. The write through the file must keep that, not store it
  // again as volatile.
  ASSERT_EQ(SetEnvInternal(u"kept", u"x", FALSE), EFI_SUCCESS);
  EFI_FILE_PROTOCOL* Kept = CreateEnvFile(u"kept");
  ASSERT_NE(Kept, nullptr);
  ASSERT_EQ(Write(Kept, u"y"), EFI_SUCCESS);
  EXPECT_EQ(Kept->Close(Kept), EFI_SUCCESS);
  UINT32 Attributes = 0;
  EXPECT_EQ(Value(u"kept"), u"xy");
  // Only the attributes are wanted, but the returned text still has to be freed.
  FreePool(GetEnvEx(u"kept", &Attributes));
  EXPECT_EQ(Attributes, EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS);
  EXPECT_EQ(CreateEnvFile(nullptr), nullptr);
}

TEST_F(ENV_FILE_TEST, DeleteRemovesTheVariable) {
  ASSERT_EQ(SetEnvInternal(u"gone", u"x", TRUE), EFI_SUCCESS);
  EFI_FILE_PROTOCOL* File = CreateEnvFile(u"gone");
  ASSERT_NE(File, nullptr);
  // Delete ends the handle as well as the variable, so there is no Close.
  EXPECT_EQ(File->Delete(File), EFI_SUCCESS);
  EXPECT_EQ(Value(u"gone"), u"(none)");
}

}  // namespace
