/*
 * Checks how script text becomes commands: PrepareScriptLine fills in positional parameters and
 * drops comments, and the line readers turn file bytes in either encoding into UTF-16 text. The
 * first fixture keeps the script record together with the strings its argument pointers refer to,
 * so arguments are set before a line is prepared. The second writes raw bytes to a memory file,
 * rewinds it and reads it back.
 */
#include "shell/core/script_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "shell/core/memory_file.h"
#include "shell/core/read_line.h"
#include "tests/unit/cmdline/test_text.h"

namespace {

class SCRIPT_LINE_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  // A script record with these arguments, entry 0 the script's path.
  void SetArguments(std::vector<std::u16string> Arguments) {
    Texts = std::move(Arguments);
    Pointers.clear();
    // The pointers refer to the strings inside Texts, so Texts must be in place before this loop
    // and stay unchanged while Script is used.
    for (std::u16string& Text : Texts) Pointers.push_back(Text.data());
    Script.Argv = Pointers.data();
    Script.Argc = Pointers.size();
  }
  // Expects success, so the test of a refusal calls PrepareScriptLine itself.
  std::u16string Prepare(const CHAR16* Line) {
    CHAR16* Prepared = nullptr;
    EXPECT_EQ(PrepareScriptLine(Line, &Script, &Prepared), EFI_SUCCESS);
    return TakeText(Prepared);
  }

  std::vector<std::u16string> Texts;
  std::vector<CHAR16*> Pointers;
  SHELL_SCRIPT_FILE Script = {};
};

TEST_F(SCRIPT_LINE_TEST, PositionalParametersInOnePass) {
  // Arguments 1 and 3 contain parameter marks themselves. They must come out as they are, which
  // shows that inserted text is not scanned again.
  SetArguments({u"FS0:\\p.nsh", u"a%2b", u"\"b c\"", u"%1"});
  // A parameter is one digit: %10 is %1 followed by a plain 0, giving a%2b0. A missing argument
  // becomes an empty quoted pair, and a % without a digit stays.
  const struct {
    const CHAR16* Line;
    std::u16string Prepared;
  } CASES[] = {
      {u"echo %0 [%1] [%2] [%3] [%4] [%9]", u"echo FS0:\\p.nsh [a%2b] [\"b c\"] [%1] [\"\"] [\"\"]"},
      {u"echo %10 100%", u"echo a%2b0 100%"},
      {u"echo %a %% %", u"echo %a %% %"},
      {u"echo 1 # comment %1", u"echo 1 "},
      {u"echo ^# kept %1", u"echo ^# kept a%2b"},
      {u"^:not a label", u":not a label"},
      {u"#", u""},
  };
  for (const auto& Case : CASES) EXPECT_EQ(Prepare(Case.Line), Case.Prepared);
}

TEST_F(SCRIPT_LINE_TEST, OnlyTheFirstTenArgumentsAreParameters) {
  SetArguments({u"s.nsh", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11"});
  EXPECT_EQ(Prepare(u"%9 %1"), u"9 1");
}

// A command beyond the limit is refused, not cut: the cut-off end could be
// its redirection. Only the command counts, not a comment after it.
TEST_F(SCRIPT_LINE_TEST, ACommandBeyondTheLimitIsRefused) {
  SetArguments({u"s.nsh"});
  const std::u16string Longest(SCRIPT_LINE_MAX_CHARACTERS, u'x');
  // Exactly at the limit, with as much comment text again behind the #, still succeeds.
  EXPECT_EQ(Prepare((Longest + u"#" + Longest).c_str()), Longest);
  CHAR16* Prepared = nullptr;
  EXPECT_EQ(PrepareScriptLine((Longest + u"x").c_str(), &Script, &Prepared), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Prepared, nullptr);
}

// The lines of a file in either encoding, read back whole or cut.
class READ_LINE_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  EFI_FILE_PROTOCOL* FileOf(const std::string& Bytes) {
    // A Unicode memory file keeps written bytes as they are; its mark is
    // written over.
    EFI_FILE_PROTOCOL* File = CreateMemFile(TRUE);
    EXPECT_NE(File, nullptr);
    EXPECT_EQ(File->SetPosition(File, 0), EFI_SUCCESS);
    UINTN Size = Bytes.size();
    EXPECT_EQ(File->Write(File, &Size, Bytes.data()), EFI_SUCCESS);
    EXPECT_EQ(File->SetPosition(File, 0), EFI_SUCCESS);
    return File;
  }
  std::vector<std::u16string> Lines(const std::string& Bytes, bool* Ascii) {
    EFI_FILE_PROTOCOL* File = FileOf(Bytes);
    std::vector<std::u16string> Result;
    // One flag serves all calls for the file, so what an earlier call stored is there for the
    // later ones.
    BOOLEAN IsAscii = FALSE;
    while (CHAR16* Line = ReturnLine(File, &IsAscii)) Result.push_back(TakeText(Line));
    *Ascii = IsAscii;
    (void)File->Close(File);
    return Result;
  }
};

std::string Ucs2(const std::u16string& Text) {
  std::string Bytes = "\xFF\xFE";
  for (char16_t Char : Text) {
    // Low byte first, matching the FF FE mark: u'e' becomes 65 00.
    Bytes += static_cast<char>(Char & 0xFF);
    Bytes += static_cast<char>(Char >> 8);
  }
  return Bytes;
}

TEST_F(READ_LINE_TEST, BothEncodingsGiveTheSameLines) {
  const std::vector<std::u16string> Expected = {u"echo one", u"", u"# two", u"last"};
  bool Ascii = false;
  // The empty line counts, and the last line counts without a line end.
  EXPECT_EQ(Lines("echo one\n\n# two\nlast", &Ascii), Expected);
  EXPECT_TRUE(Ascii);
  // The final line end adds no extra empty line, and no \r is left in the text.
  EXPECT_EQ(Lines(Ucs2(u"echo one\r\n\r\n# two\r\nlast\r\n"), &Ascii), Expected);
  EXPECT_FALSE(Ascii);
}

TEST_F(READ_LINE_TEST, AWholeFileIsDecodedFromEitherEncoding) {
  for (const std::string& Bytes : {std::string("a\nb\r\n"), Ucs2(u"a\nb\r\n")}) {
    EFI_FILE_PROTOCOL* File = FileOf(Bytes);
    // Line ends stay as written here, while the encoding mark is not part of the text.
    EXPECT_EQ(TakeText(ReadWholeText(File)), u"a\nb\r\n");
    (void)File->Close(File);
  }
}

TEST_F(READ_LINE_TEST, ALineTooLongForTheBufferIsReportedOrCut) {
  EFI_FILE_PROTOCOL* File = FileOf("abcdef\nx\n");
  CHAR16 Buffer[4] = {};
  UINTN Size = sizeof(Buffer);
  BOOLEAN Ascii = FALSE;
  EXPECT_EQ(ReadLine(File, Buffer, &Size, FALSE, &Ascii), EFI_BUFFER_TOO_SMALL);
  // Six characters and the terminator. The refused call leaves the line to be read again.
  EXPECT_EQ(Size, 7 * sizeof(CHAR16));
  // Size now holds the needed size, so it must be set back to the real one.
  Size = sizeof(Buffer);
  EXPECT_EQ(ReadLine(File, Buffer, &Size, TRUE, &Ascii), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(Buffer), u"abc");
  // The cut-off "def" was skipped with its line, so the next read starts at "x".
  EXPECT_EQ(ReadLine(File, Buffer, &Size, TRUE, &Ascii), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(Buffer), u"x");
  EXPECT_EQ(ReadLine(File, Buffer, &Size, TRUE, &Ascii), EFI_END_OF_FILE);
  (void)File->Close(File);
}

}  // namespace
