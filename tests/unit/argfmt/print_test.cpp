// Printing: colour mark-up, the "^%" escape, redirected output, cursor
// placement, HII messages in the best language, and the 16000-byte limit.
#include "shell/lib/print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/lib/append_formatted.h"
#include "tests/unit/argfmt/argfmt_firmware.h"
#include "tests/unit/argfmt/shell_doubles.h"

namespace {

using namespace argfmt_test;

// Prints through the shell library and compares what reaches the console or the redirected output.
// A recording console keeps each piece of text with its colour, and a fake shell, when one is
// present, takes the text while colour changes still go to the console. Both install themselves in
// global pointers until they go out of scope, so each test declares them before it prints. A
// further double supplies messages by language, to check how a language is chosen and what happens
// when a message is absent.
constexpr UINTN BLUE_ON_RED = EFI_BLUE | EFI_BACKGROUND_RED;
// The background without its foreground: a colour mark-up replaces the foreground bits and keeps
// these, so the expected values below are this constant combined with the new colour.
constexpr UINTN RED_BACKGROUND = EFI_BACKGROUND_RED;

using PRINT_TEST = ARGFMT_TEST;

TEST_F(PRINT_TEST, MarkUpsSetColoursOverTheBackgroundAndNRestores) {
  RECORDING_CONSOLE Console(BLUE_ON_RED);
  // The string ends in white, without a closing %N, so the last check of this test proves that the
  // call itself restores the colour.
  ASSERT_EQ(PrintAt(-1, -1, u"a%Hb%Ec%Bd%Ve%Nf%Hg"), EFI_SUCCESS);
  const std::vector<RECORDING_CONSOLE::PIECE> Expected = {
      {u"a", BLUE_ON_RED},
      {u"b", RED_BACKGROUND | EFI_WHITE},
      {u"c", RED_BACKGROUND | EFI_YELLOW},
      {u"d", RED_BACKGROUND | EFI_LIGHTBLUE},
      {u"e", RED_BACKGROUND | EFI_LIGHTGREEN},
      {u"f", BLUE_ON_RED},
      {u"g", RED_BACKGROUND | EFI_WHITE},
  };
  // The loop below indexes the recorded pieces by the expected count, so a different size has to
  // end the test here.
  ASSERT_EQ(Console.Pieces().size(), Expected.size());
  for (UINTN I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(Console.Pieces()[I].Text, Expected[I].Text) << I;
    EXPECT_EQ(Console.Pieces()[I].Attribute, Expected[I].Attribute) << I;
  }
  // The call ends with the attribute it started with.
  EXPECT_EQ(Console.Attribute(), BLUE_ON_RED);
}

TEST_F(PRINT_TEST, TheFirmwareConsoleShowsTheTextAndGetsItsAttributeBack) {
  ASSERT_EQ(gST->ConOut->SetAttribute(gST->ConOut, BLUE_ON_RED), EFI_SUCCESS);
  // No recording console stands in between here, so the text goes to the firmware's own output,
  // and "\n" arrives as "\r\n".
  ASSERT_EQ(PrintAt(-1, -1, u"a%Hb%Vc%Nd\n"), EFI_SUCCESS);
  EXPECT_EQ(Transcript(), "abcd\r\n");
  EXPECT_EQ(static_cast<UINTN>(gST->ConOut->Mode->Attribute), BLUE_ON_RED);
}

TEST_F(PRINT_TEST, PlainTextSetsNoAttribute) {
  RECORDING_CONSOLE Console(0x07);
  // Formatting turns "%%" into a single percent sign. The blank after it is no mark-up letter, so
  // the sign is printed and no colour is set.
  ASSERT_EQ(PrintAt(-1, -1, u"%d%% done, %s\n", 50, u"ok"), EFI_SUCCESS);
  EXPECT_EQ(Console.Text(), u"50% done, ok\r\n");
  EXPECT_TRUE(Console.AttributesSet().empty());
}

TEST_F(PRINT_TEST, MarkUpsInValuesApplyAndOtherLettersPrint) {
  RECORDING_CONSOLE Console(0x07);
  // Mark-ups are found after the values are filled in, so the %E inside the argument works. It
  // splits the output into "[x" and "y%Qz%]"; %Q and the percent sign before the bracket are no
  // mark-ups and print as they are.
  ASSERT_EQ(PrintAt(-1, -1, u"[%s]", u"x%Ey%Qz%"), EFI_SUCCESS);
  EXPECT_EQ(Console.Text(), u"[xy%Qz%]");
  ASSERT_EQ(Console.Pieces().size(), 2u);
  EXPECT_EQ(Console.Pieces()[1].Attribute, static_cast<UINTN>(EFI_YELLOW));
  EXPECT_EQ(Console.Attribute(), 0x07u);
}

TEST_F(PRINT_TEST, CaretEscapeDropsTheCaretAndNeverMovesTheCursor) {
  RECORDING_CONSOLE Console(0x07);
  ASSERT_EQ(PrintAt(-1, -1, u"100^%"), EFI_SUCCESS);
  ASSERT_EQ(PrintAt(-1, -1, u"%s", u"^%E at column 0 and ^%N"), EFI_SUCCESS);
  // The caret protects the sign from formatting too: "^%d" prints "%d" and the argument 5 does not
  // appear.
  ASSERT_EQ(PrintAt(-1, -1, u" ^%H^%d", 5), EFI_SUCCESS);
  // The double percent sign is the end of the first call's text followed by the start of the
  // second's.
  EXPECT_EQ(Console.Text(), u"100%%E at column 0 and %N %H%d");
  EXPECT_TRUE(Console.Moves().empty());
  EXPECT_TRUE(Console.AttributesSet().empty());
}

TEST_F(PRINT_TEST, RedirectedOutputGetsTextWithoutMarkUpsWhileTheConsoleChangesColour) {
  RECORDING_CONSOLE Console(0x07);
  FAKE_SHELL Shell;
  ASSERT_EQ(PrintAt(-1, -1, u"%H%s%N: 5^% of %E%d%N\r\n", u"ls", 20), EFI_SUCCESS);
  EXPECT_EQ(Shell.Output(), u"ls: 5% of 20\r\n");
  EXPECT_TRUE(Console.Text().empty());
  // Each %N shows up as a set back to 0x07. That attribute has no background bits, so white and
  // yellow appear unchanged.
  const std::vector<UINTN> Expected = {EFI_WHITE, 0x07, EFI_YELLOW, 0x07};
  EXPECT_EQ(Console.AttributesSet(), Expected);
}

TEST_F(PRINT_TEST, AFailedWriteStopsPrintingAndStillRestoresTheAttribute) {
  RECORDING_CONSOLE Console(0x07);
  FAKE_SHELL Shell;
  // One write is let through: "one" arrives, "two" fails while yellow is in force, and the
  // starting attribute must still come back.
  Shell.FailWritesAfter(1);
  EXPECT_EQ(PrintAt(-1, -1, u"one%Etwo%Nthree"), EFI_DEVICE_ERROR);
  EXPECT_EQ(Shell.Output(), u"one");
  EXPECT_EQ(Console.Attribute(), 0x07u);
}

TEST_F(PRINT_TEST, MovesTheCursorOnlyWithBothCoordinates) {
  RECORDING_CONSOLE Console(0x07);
  ASSERT_EQ(PrintAt(4, 2, u"x"), EFI_SUCCESS);
  // A coordinate of -1 means no placement, and one of them is enough to cancel the move, so only
  // the first call is recorded.
  ASSERT_EQ(PrintAt(-1, 2, u"y"), EFI_SUCCESS);
  ASSERT_EQ(PrintAt(4, -1, u"z"), EFI_SUCCESS);
  ASSERT_EQ(Console.Moves().size(), 1u);
  EXPECT_EQ(Console.Moves()[0].Column, 4u);
  EXPECT_EQ(Console.Moves()[0].Row, 2u);
  EXPECT_EQ(PrintAt(0, 0, nullptr), EFI_INVALID_PARAMETER);
}

TEST_F(PRINT_TEST, OutputIsCutAtTheWorkBufferSize) {
  FAKE_SHELL Shell;
  const std::u16string Long(20000, u'w');
  ASSERT_EQ(PrintAt(-1, -1, u"%s%s", Long.c_str(), u"tail"), EFI_SUCCESS);
  // The buffer holds 16000 bytes, which is 8000 characters; one is the terminator, so 7999 are
  // printed and "tail" is lost. The cut is not an error, and the status stays EFI_SUCCESS.
  EXPECT_EQ(Shell.Output(), Long.substr(0, PRINT_WORK_BUFFER_SIZE / sizeof(CHAR16) - 1));
  // A format longer than the buffer is cut the same way.
  ASSERT_EQ(PrintAt(-1, -1, Long.c_str()), EFI_SUCCESS);
  // The fake shell adds up the output of both calls, hence twice 7999.
  EXPECT_EQ(Shell.Output().size(), 2 * (PRINT_WORK_BUFFER_SIZE / sizeof(CHAR16) - 1));
}

TEST_F(PRINT_TEST, WithoutWorkBuffersNothingIsPrinted) {
  RECORDING_CONSOLE Console(0x07);
  // The first and then the second allocation of a call is made to fail. Either way the call must
  // give up before the %H sets a colour or the "x" is written.
  for (UINT64 Failing : {1, 2}) {
    FailAllocation(Failing);
    EXPECT_EQ(PrintAt(-1, -1, u"%Hx"), EFI_OUT_OF_RESOURCES);
    FailAllocation(0);
  }
  EXPECT_TRUE(Console.Pieces().empty());
  EXPECT_TRUE(Console.AttributesSet().empty());
  FailAllocation(1);
  // There is no status here; a null result is the sign of failed memory.
  EXPECT_EQ(AppendFormatted(u"a", u"%d", 1), nullptr);
  FailAllocation(0);
}

TEST_F(PRINT_TEST, PrintTextWritesAsItIs) {
  FAKE_SHELL Shell;
  ASSERT_EQ(PrintText(u"%H raw %s\n"), EFI_SUCCESS);
  ASSERT_EQ(PrintText(u""), EFI_SUCCESS);
  // The empty text succeeds without causing a write, so one write is recorded for two calls.
  EXPECT_EQ(Shell.Writes().size(), 1u);
  // Here "\n" stays as it is, while PrintAt makes "\r\n" of it.
  EXPECT_EQ(Shell.Output(), u"%H raw %s\n");
}

TEST_F(PRINT_TEST, AppendFormattedBuildsANewStringOfAnyLength) {
  CHAR16* First = AppendFormatted(nullptr, u"%d-%s", 7, u"a");
  ASSERT_NE(First, nullptr);
  // 9000 characters are more than the 7999 that PrintAt can put out, which shows that this
  // function is not bound by that limit.
  const std::u16string Long(9000, u'L');
  CHAR16* Second = AppendFormatted(First, u"+%s", Long.c_str());
  ASSERT_NE(Second, nullptr);
  // Appending leaves the first string unchanged and still owned by the caller, so both results are
  // freed separately.
  EXPECT_EQ(std::u16string(First), u"7-a");
  EXPECT_EQ(std::u16string(Second), u"7-a+" + Long);
  FreePool(First);
  FreePool(Second);
}

// An HII string protocol double with a package in two languages.
class FAKE_HII_STRINGS {
 public:
  // The protocol's functions are static and find their data through Instance_, so only one of
  // these objects may exist at a time. The previous protocol pointer is kept for the destructor to
  // put back.
  FAKE_HII_STRINGS() {
    Instance_ = this;
    Protocol_.GetString = &GetString;
    Protocol_.GetLanguages = &GetLanguages;
    Saved_ = gHiiString;
    gHiiString = &Protocol_;
  }
  FAKE_HII_STRINGS(const FAKE_HII_STRINGS&) = delete;
  FAKE_HII_STRINGS& operator=(const FAKE_HII_STRINGS&) = delete;
  ~FAKE_HII_STRINGS() {
    gHiiString = Saved_;
    Instance_ = nullptr;
  }
  // The handle is just the address of a private member, compared for identity and never read
  // through.
  EFI_HII_HANDLE Handle() { return &Marker_; }
  const std::string& LastLanguage() const { return LastLanguage_; }

  // Tests may change the list and the strings. The order of the list matters, since its first
  // language is the default.
  std::string Languages = "fr-FR;en-US";
  std::map<std::string, std::u16string> Strings = {
      {"fr-FR", u"%H%s%N: option inconnue - '%H%s%N'\r\n"},
      {"en-US", u"%H%s%N: Unknown flag - '%H%s%N'\r\n"},
  };

 private:
  static EFI_STATUS EFIAPI GetString(const EFI_HII_STRING_PROTOCOL*, const CHAR8* Language, EFI_HII_HANDLE Handle,
                                     EFI_STRING_ID Id, EFI_STRING String, UINTN* Size, EFI_FONT_INFO**) {
    FAKE_HII_STRINGS* Self = Instance_;
    // Noted before the lookup, so a request that fails is seen as well.
    Self->LastLanguage_ = Language;
    auto Found = Self->Strings.find(Language);
    if (Handle != &Self->Marker_ || Id != 6 || Found == Self->Strings.end()) return EFI_NOT_FOUND;
    // Sizes are in bytes and include the terminator: "fr" needs (2 + 1) * 2 = 6. A caller with too
    // little room gets this number back and can call again with a larger buffer.
    const UINTN Needed = (Found->second.size() + 1) * sizeof(CHAR16);
    if (*Size < Needed) {
      *Size = Needed;
      return EFI_BUFFER_TOO_SMALL;
    }
    std::memcpy(String, Found->second.c_str(), Needed);
    *Size = Needed;
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI GetLanguages(const EFI_HII_STRING_PROTOCOL*, EFI_HII_HANDLE, CHAR8* Languages, UINTN* Size) {
    const std::string& List = Instance_->Languages;
    // The list is 8-bit text, so its size is the character count plus one for the NUL.
    if (*Size < List.size() + 1) {
      *Size = List.size() + 1;
      return EFI_BUFFER_TOO_SMALL;
    }
    std::memcpy(Languages, List.c_str(), List.size() + 1);
    return EFI_SUCCESS;
  }

  static inline FAKE_HII_STRINGS* Instance_ = nullptr;
  EFI_HII_STRING_PROTOCOL Protocol_ = {};
  EFI_HII_STRING_PROTOCOL* Saved_;
  int Marker_ = 0;
  std::string LastLanguage_;
};

TEST_F(PRINT_TEST, MessagesComeInTheBestLanguage) {
  FAKE_HII_STRINGS Hii;
  FAKE_SHELL Shell;
  ASSERT_EQ(PrintMessageAt(-1, -1, nullptr, Hii.Handle(), 6, u"ls", u"-q"), EFI_SUCCESS);
  EXPECT_EQ(Hii.LastLanguage(), "fr-FR") << "without a preference: the package's first language";
  EXPECT_EQ(Shell.Output(), u"ls: option inconnue - '-q'\r\n");

  SetPlatformLang("en-US");
  // Without a language argument the platform's preference now wins over the package's first
  // language.
  ASSERT_EQ(PrintMessageAt(-1, -1, nullptr, Hii.Handle(), 6, u"ls", u"-q"), EFI_SUCCESS);
  EXPECT_EQ(Hii.LastLanguage(), "en-US") << "PlatformLang";
  // The argument goes first, and a region subtag falls back to its language.
  Hii.Languages = "en-US;fr";
  Hii.Strings["fr"] = u"fr";
  // "fr-CA" is not in the list, so it is shortened to "fr". The match beats the platform's en-US
  // because the argument is tried first.
  ASSERT_EQ(PrintMessageAt(-1, -1, "fr-CA", Hii.Handle(), 6), EFI_SUCCESS);
  EXPECT_EQ(Hii.LastLanguage(), "fr");
  ASSERT_EQ(PrintMessageAt(-1, -1, "EN-us", Hii.Handle(), 6, u"a", u"b"), EFI_SUCCESS);
  // Case is ignored when matching, but the protocol is asked with the package's own spelling; the
  // double's map would not find "EN-us".
  EXPECT_EQ(Hii.LastLanguage(), "en-US");
}

TEST_F(PRINT_TEST, AMissingMessagePrintsNothing) {
  FAKE_HII_STRINGS Hii;
  FAKE_SHELL Shell;
  // The double knows only message 6 and answers EFI_NOT_FOUND for 7, which the caller sees as
  // EFI_DEVICE_ERROR.
  EXPECT_EQ(PrintMessageAt(-1, -1, nullptr, Hii.Handle(), 7), EFI_DEVICE_ERROR);
  EXPECT_EQ(PrintMessageAt(-1, -1, nullptr, nullptr, 6), EFI_DEVICE_ERROR);
  EXPECT_TRUE(Shell.Output().empty());
}

}  // namespace
