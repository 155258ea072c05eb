// Key scripts, terminal key decoding and the key-notify matching rules.
#include "hostfw/devices/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/devices/devices.h"
#include "hostfw/devices/terminal.h"
#include "hostfw/devices/terminal_keys.h"

namespace hostfw {
namespace {

// Keys that come out of the parser or decoder are expected to carry this bit even with no modifier
// held. KEY compares the shift state exactly, so a key with shift state 0 does not equal one with
// VALID.
constexpr UINT32 VALID = EFI_SHIFT_STATE_VALID;
constexpr UINT32 CTRL = EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED;

// The parts of an EFI_KEY_DATA that the tables compare. The toggle state is left out, and the
// defaulted comparison lets whole vectors of keys go into one EXPECT_EQ.
struct KEY {
  UINT16 Scan;
  CHAR16 Char;
  UINT32 Shift;
  bool operator==(const KEY&) const = default;
};

// Copies scan code, character and shift state in order and drops KeyToggleState, so no expectation
// made through Flat notices a change in the toggle state.
std::vector<KEY> Flat(const std::vector<EFI_KEY_DATA>& Keys) {
  std::vector<KEY> Out;
  for (const EFI_KEY_DATA& K : Keys) Out.push_back({K.Key.ScanCode, K.Key.UnicodeChar, K.KeyState.KeyShiftState});
  return Out;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of KEY. The cast shows the character as a number, which keeps control characters
// readable.
void PrintTo(const KEY& K, std::ostream* Out) {
  *Out << "{scan " << K.Scan << ", char " << static_cast<unsigned>(K.Char) << ", shift " << std::hex << K.Shift << "}";
}

// One script and the keys it must produce. For script steps that are not keys, the shift field of
// KEY holds the step's argument instead of a shift state: "{wait 250}" is expected as
// KEY_SCRIPT_WAIT_SCAN, 0, 250.
struct SCRIPT_CASE {
  const char* Script;
  KEY_SCRIPT_SYNTAX Syntax;
  std::vector<KEY> Keys;
};

TEST(KEY_SCRIPT_TEST, ParsesTextEscapesAndNewlines) {
  const KEY_SCRIPT_SYNTAX T = KEY_SCRIPT_SYNTAX::TEXT;
  const KEY_SCRIPT_SYNTAX F = KEY_SCRIPT_SYNTAX::FILE;
  // In a move, X is the low half and Y the high half: 5 is 0x0005 and -3 is 0xFFFD, giving
  // 0xFFFD0005; -32768 and 32767 give 0x7FFF8000. The character field is 1 while the button is
  // down, so a click is two steps, 1 then 0. Escape names ignore case, and "{{" is a literal
  // brace. Bytes made with "{u+1b}" join the text after them, so "{u+1b}[B" becomes one Down key.
  const std::vector<SCRIPT_CASE> Cases = {
      {"ab", T, {{0, u'a', VALID}, {0, u'b', VALID}}},
      {"{esc}{UP}{down}{left}{right}",
       T,
       {{SCAN_ESC, 0, VALID},
        {SCAN_UP, 0, VALID},
        {SCAN_DOWN, 0, VALID},
        {SCAN_LEFT, 0, VALID},
        {SCAN_RIGHT, 0, VALID}}},
      {"{home}{end}{pgup}{pgdn}{ins}{del}",
       T,
       {{SCAN_HOME, 0, VALID},
        {SCAN_END, 0, VALID},
        {SCAN_PAGE_UP, 0, VALID},
        {SCAN_PAGE_DOWN, 0, VALID},
        {SCAN_INSERT, 0, VALID},
        {SCAN_DELETE, 0, VALID}}},
      {"{f1}{f10}{f12}", T, {{SCAN_F1, 0, VALID}, {SCAN_F10, 0, VALID}, {SCAN_F12, 0, VALID}}},
      {"{bs}{tab}{enter}{space}", T, {{0, 8, VALID}, {0, 9, VALID}, {0, 13, VALID}, {0, u' ', VALID}}},
      {"{ctrl-c}{Ctrl-S}", T, {{0, u'c', CTRL}, {0, u's', CTRL}}},
      {"{{x}", T, {{0, u'{', VALID}, {0, u'x', VALID}, {0, u'}', VALID}}},
      {"{u+e9}{U+2500}", T, {{0, 0x00E9, VALID}, {0, 0x2500, VALID}}},
      {"a{wait 250}b", T, {{0, u'a', VALID}, {KEY_SCRIPT_WAIT_SCAN, 0, 250}, {0, u'b', VALID}}},
      {"{AFTER 40}{ctrl-c}", T, {{KEY_SCRIPT_AFTER_SCAN, 0, 40}, {0, u'c', CTRL}}},
      {"{screen}x", T, {{KEY_SCRIPT_SCREEN_SCAN, 0, 0}, {0, u'x', VALID}}},
      // Pointer steps carry the left button's state after them and the move
      // (X low, Y high, signed 16 bits); a move keeps the button as it is.
      {"{move 5 -3}{press}{move -32768 32767}{release}{click}",
       T,
       {{KEY_SCRIPT_POINTER_SCAN, 0, 0xFFFD0005},
        {KEY_SCRIPT_POINTER_SCAN, 1, 0},
        {KEY_SCRIPT_POINTER_SCAN, 1, 0x7FFF8000},
        {KEY_SCRIPT_POINTER_SCAN, 0, 0},
        {KEY_SCRIPT_POINTER_SCAN, 1, 0},
        {KEY_SCRIPT_POINTER_SCAN, 0, 0}}},
      // Control bytes are what a terminal sends.
      {"\x1b[A\x03\x7f\tx", F, {{SCAN_UP, 0, VALID}, {0, u'c', CTRL}, {0, 8, VALID}, {0, 9, VALID}, {0, u'x', VALID}}},
      {"{u+1b}[Bz{U+3}", T, {{SCAN_DOWN, 0, VALID}, {0, u'z', VALID}, {0, u'c', CTRL}}},
      {"\xC3\xA9", T, {{0, 0x00E9, VALID}}},
      // Enter: a newline in any form, and \r or \n on the command line only.
      {"a\nb\r\nc\rd",
       F,
       {{0, u'a', VALID},
        {0, 13, VALID},
        {0, u'b', VALID},
        {0, 13, VALID},
        {0, u'c', VALID},
        {0, 13, VALID},
        {0, u'd', VALID}}},
      {"x\\ny\\r", T, {{0, u'x', VALID}, {0, 13, VALID}, {0, u'y', VALID}, {0, 13, VALID}}},
      {"fs0:\\efi\\\\",
       T,
       {{0, u'f', VALID},
        {0, u's', VALID},
        {0, u'0', VALID},
        {0, u':', VALID},
        {0, u'\\', VALID},
        {0, u'e', VALID},
        {0, u'f', VALID},
        {0, u'i', VALID},
        {0, u'\\', VALID}}},
      {"\\n\\\\", F, {{0, u'\\', VALID}, {0, u'n', VALID}, {0, u'\\', VALID}, {0, u'\\', VALID}}},
      {"\xEF\xBB\xBFok", F, {{0, u'o', VALID}, {0, u'k', VALID}}},
  };
  for (const SCRIPT_CASE& Case : Cases) {
    std::vector<EFI_KEY_DATA> Keys;
    std::string Error;
    // ASSERT ends the whole test at the first script that does not parse, as its keys would mean
    // nothing. A wrong key list below is only an EXPECT, so the remaining cases still run.
    ASSERT_TRUE(ParseKeyScript(Case.Script, Case.Syntax, &Keys, &Error)) << Case.Script << ": " << Error;
    EXPECT_EQ(Flat(Keys), Case.Keys) << Case.Script;
  }
}

TEST(KEY_SCRIPT_TEST, RejectsUnknownAndUnterminatedEscapes) {
  // The numbers sit just outside their ranges: 32768 and -32769 do not fit the signed 16 bits of a
  // move, and 12345 has more hex digits than a 16-bit character holds. Arguments are separated by
  // exactly one space, so "{move  1 2}" fails too.
  for (const char* Bad : {"{f13}", "{ctrl-}", "{ctrl-1}", "{u+}", "{u+12345}", "{u+0}", "ab{enter", "{}", "{wait}",
                          "{wait 0}", "{wait 3600001}", "{wait 1s}", "{after}", "{after 0}", "{after -1}", "{move 1}",
                          "{move 1 2 3}", "{move 32768 0}", "{move 0 -32769}", "{move x 1}", "{move  1 2}",
                          "{screen 1}"}) {
    std::vector<EFI_KEY_DATA> Keys;
    std::string Error;
    EXPECT_FALSE(ParseKeyScript(Bad, KEY_SCRIPT_SYNTAX::TEXT, &Keys, &Error)) << Bad;
    // A refused script must also say where it went wrong, so the message has to contain the word
    // "offset".
    EXPECT_NE(Error.find("offset"), std::string::npos) << Error;
  }
}

TEST(KEY_SCRIPT_TEST, ConsoleOptions) {
  // One Config goes through all the parses below on purpose: after "pc" changes the profile, the
  // baud rate must still read 115200.
  CONSOLE_CONFIG Config;
  std::string Error;
  ASSERT_TRUE(ParseConsoleSpec("uboot,baud=115200", &Config, &Error)) << Error;
  EXPECT_EQ(Config.Profile, KEY_PROFILE::UBOOT);
  EXPECT_EQ(Config.Baud, 115200u);
  ASSERT_TRUE(ParseConsoleSpec("pc", &Config, &Error)) << Error;
  EXPECT_EQ(Config.Profile, KEY_PROFILE::PC);
  EXPECT_EQ(Config.Baud, 115200u);
  ASSERT_TRUE(ParseConsoleSpec("no-mode=1,bad-mode=3", &Config, &Error)) << Error;
  ASSERT_EQ(Config.BrokenModes.size(), 2u);
  // Faults are kept in the order they were written, each as mode number and kind: "no-mode" gives
  // UNSUPPORTED and "bad-mode" gives DEVICE_ERROR.
  EXPECT_EQ(Config.BrokenModes[0], std::make_pair(UINTN{1}, MODE_FAULT::UNSUPPORTED));
  EXPECT_EQ(Config.BrokenModes[1], std::make_pair(UINTN{3}, MODE_FAULT::DEVICE_ERROR));
  // Covers empty items, unknown words, trailing junk and values out of range. The long baud value
  // does not fit in 32 bits, and mode numbers 0 and 4 are refused where 1 and 3 passed above.
  for (const char* Bad : {"", "uboot,", "vt100", "baud=", "baud=49", "baud=10000001", "baud=9x", "baud=99999999999999",
                          "no-mode=0", "no-mode=4", "no-mode=", "no-mode=12", "bad-mode=0", "bad-mode=x"}) {
    EXPECT_FALSE(ParseConsoleSpec(Bad, &Config, &Error)) << Bad;
  }
}

TEST(KEY_SCRIPT_TEST, ScreenSizes) {
  UINTN Columns = 0;
  UINTN Rows = 0;
  EXPECT_TRUE(ParseScreenSize("100x31", &Columns, &Rows));
  EXPECT_EQ(Columns, 100u);
  EXPECT_EQ(Rows, 31u);
  // Both numbers must be present and nonzero, with nothing before, between or after them but the
  // single "x". 1001 columns is too many.
  for (const char* Bad : {"", "100", "x31", "100x", "0x25", "80x0", "1001x25", "80x25x", "-80x25", "80 x25"}) {
    EXPECT_FALSE(ParseScreenSize(Bad, &Columns, &Rows)) << Bad;
  }
}

// Bytes is a C string, so a case cannot contain a NUL byte.
struct DECODE_CASE {
  const char* Bytes;
  std::vector<KEY> Keys;
};

TEST(TERMINAL_KEYS_TEST, DecodesWhatTerminalsSend) {
  // A control byte becomes its letter with Ctrl: 0x03 + 0x60 is 0x63, 'c'. Backspace, Tab and
  // Enter are exceptions and stay plain keys, and 0x7F becomes Backspace. In "1;5A" the 5 is the
  // xterm modifier, 1 plus 4 for Ctrl. ESC before an ordinary character means Alt.
  const std::vector<DECODE_CASE> Cases = {
      {"a\r", {{0, u'a', VALID}, {0, 13, VALID}}},
      {"\x7f\x08\t", {{0, 8, VALID}, {0, 8, VALID}, {0, 9, VALID}}},
      {"\x03\x01", {{0, u'c', CTRL}, {0, u'a', CTRL}}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D",
       {{SCAN_UP, 0, VALID}, {SCAN_DOWN, 0, VALID}, {SCAN_RIGHT, 0, VALID}, {SCAN_LEFT, 0, VALID}}},
      {"\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[24~",
       {{SCAN_F1, 0, VALID}, {SCAN_F4, 0, VALID}, {SCAN_F5, 0, VALID}, {SCAN_F10, 0, VALID}, {SCAN_F12, 0, VALID}}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH",
       {{SCAN_HOME, 0, VALID},
        {SCAN_END, 0, VALID},
        {SCAN_HOME, 0, VALID},
        {SCAN_END, 0, VALID},
        {SCAN_HOME, 0, VALID}}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {{SCAN_INSERT, 0, VALID}, {SCAN_DELETE, 0, VALID}, {SCAN_PAGE_UP, 0, VALID}, {SCAN_PAGE_DOWN, 0, VALID}}},
      {"\x1b[[A\x1b[[E", {{SCAN_F1, 0, VALID}, {SCAN_F5, 0, VALID}}},
      {"\x1b[1;5A", {{SCAN_UP, 0, CTRL}}},
      {"\x1bx", {{0, u'x', VALID | EFI_LEFT_ALT_PRESSED}}},
      {"\x1b\x1b", {{SCAN_ESC, 0, VALID}, {SCAN_ESC, 0, VALID}}},
      {"\xc3\xa9\xe2\x94\x80", {{0, 0xE9, VALID}, {0, 0x2500, VALID}}},
  };
  for (const DECODE_CASE& Case : Cases) {
    // A new decoder for each case keeps an unfinished sequence from leaking into the next one.
    TERMINAL_KEY_DECODER Decoder;
    Decoder.Feed(Case.Bytes, 0);
    // Late enough that a lone ESC at the end counts as the Escape key.
    EXPECT_EQ(Flat(Decoder.Take(TERMINAL_KEY_DECODER::ESC_TIMEOUT_NS)), Case.Keys) << Case.Bytes;
    // Nothing may be left waiting, or the decoder would have held back part of the input without
    // the key list showing it.
    EXPECT_FALSE(Decoder.Pending());
  }
}

// What U-Boot 2023.01 makes of terminal bytes, as its line editor showed it
// on QEMU (the sequence typed between "ab" and "X" in an echo).
TEST(TERMINAL_KEYS_TEST, DecodesWhatUBootDecodes) {
  constexpr UINT32 ALT = VALID | EFI_LEFT_ALT_PRESSED;
  // Several inputs differ from the default profile above: "\x1b[4~" is End there but two
  // characters here, and "\x1b[[A" is F1 there. For "\x1bOHX" the H is swallowed and X is measured
  // from 'P': 0x58 - 0x50 is 8, so the scan code is SCAN_F1 + 8.
  const std::vector<DECODE_CASE> Cases = {
      {"\x1b[1~\x1b[H\x1b[F\x1bOF", {{SCAN_HOME, 0, VALID}, {SCAN_HOME, 0, VALID}, {SCAN_END, 0, VALID}, {SCAN_END, 0, VALID}}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[3;5~",
       {{SCAN_INSERT, 0, VALID},
        {SCAN_DELETE, 0, VALID},
        {SCAN_PAGE_UP, 0, VALID},
        {SCAN_PAGE_DOWN, 0, VALID},
        {SCAN_DELETE, 0, CTRL}}},
      {"\x1b[1;5D\x1b[1;2A", {{SCAN_LEFT, 0, CTRL}, {SCAN_UP, 0, VALID | EFI_LEFT_SHIFT_PRESSED}}},
      {"\x1b[11~\x1b[15~\x1b[18~\x1b[21~\x1b[24~\x1bOP\x1bOS",
       {{SCAN_F1, 0, VALID},
        {SCAN_F5, 0, VALID},
        {SCAN_F7, 0, VALID},
        {SCAN_F10, 0, VALID},
        {SCAN_F12, 0, VALID},
        {SCAN_F1, 0, VALID},
        {SCAN_F4, 0, VALID}}},
      // What it does not know comes out in pieces.
      {"\x1b[4~", {{0, u'4', VALID}, {0, u'~', VALID}}},
      {"\x1b[[A", {{0, u'[', VALID}, {0, u'A', VALID}}},
      {"\x1b[Z\x1b[E", {{0, u'Z', VALID}, {0, u'E', VALID}}},
      // ESC O with a byte below 'P' takes the next byte as its key.
      {"\x1bOHX", {{static_cast<UINT16>(SCAN_F1 + 'X' - 'P'), 0, VALID}}},
      {"\x1b\x1b\x1bx", {{SCAN_ESC, 0, VALID}, {0, u'x', ALT}}},
      {"\n\x7f\x08\x03", {{0, 10, VALID}, {0, 8, VALID}, {0, 8, VALID}, {0, u'c', CTRL}}},
  };
  for (const DECODE_CASE& Case : Cases) {
    TERMINAL_KEY_DECODER Decoder(KEY_PROFILE::UBOOT);
    Decoder.Feed(Case.Bytes, 0);
    EXPECT_EQ(Flat(Decoder.Take(TERMINAL_KEY_DECODER::ESC_TIMEOUT_NS)), Case.Keys) << Case.Bytes;
    EXPECT_FALSE(Decoder.Pending()) << Case.Bytes;
  }
  // A begun sequence waits for its next byte however long it takes; a key
  // script that ends inside one never types it.
  TERMINAL_KEY_DECODER Decoder(KEY_PROFILE::UBOOT);
  Decoder.Feed("\x1b[", 0);
  // Ten timeouts pass without a key, where the default profile gives up on a lone ESC after one.
  // The "A" fed next still completes the arrow key.
  EXPECT_TRUE(Decoder.Take(10 * TERMINAL_KEY_DECODER::ESC_TIMEOUT_NS).empty());
  Decoder.Feed("A", 0);
  EXPECT_EQ(Flat(Decoder.Take(10 * TERMINAL_KEY_DECODER::ESC_TIMEOUT_NS)), (std::vector<KEY>{{SCAN_UP, 0, VALID}}));
  std::vector<EFI_KEY_DATA> Keys;
  std::string Error;
  ASSERT_TRUE(ParseKeyScript("a\x1bO", KEY_SCRIPT_SYNTAX::FILE, &Keys, &Error, KEY_PROFILE::UBOOT)) << Error;
  EXPECT_EQ(Flat(Keys), (std::vector<KEY>{{0, u'a', VALID}}));
}

TEST(TERMINAL_KEYS_TEST, LoneEscapeWaitsForTheRestOfItsSequence) {
  TERMINAL_KEY_DECODER Decoder;
  // The second argument of Feed and the argument of Take are times on one clock in nanoseconds, so
  // the test sets the time itself and never sleeps.
  Decoder.Feed("\x1b", 1000);
  EXPECT_TRUE(Decoder.Take(2000).empty());
  EXPECT_TRUE(Decoder.Pending());
  // The rest of an arrow key arriving in time makes one key.
  Decoder.Feed("[", 3000);
  EXPECT_TRUE(Decoder.Take(4000).empty());
  Decoder.Feed("A", 5000);
  EXPECT_EQ(Flat(Decoder.Take(6000)), (std::vector<KEY>{{SCAN_UP, 0, VALID}}));

  Decoder.Feed("\x1b", 10000);
  // Exactly ESC_TIMEOUT_NS after the byte arrived is already late enough, so the limit is
  // inclusive.
  EXPECT_EQ(Flat(Decoder.Take(10000 + TERMINAL_KEY_DECODER::ESC_TIMEOUT_NS)), (std::vector<KEY>{{SCAN_ESC, 0, VALID}}));
  // A split UTF-8 character waits too.
  Decoder.Feed("\xe2\x94", 20000);
  EXPECT_TRUE(Decoder.Take(20001).empty());
  Decoder.Feed("\x80", 20002);
  // E2 94 80 carries the bits 2, 0x14 and 0: 0x2000 + 0x500 + 0 is U+2500. The first two bytes
  // alone must not yield a key.
  EXPECT_EQ(Flat(Decoder.Take(20003)), (std::vector<KEY>{{0, 0x2500, VALID}}));
}

// Builds the key a caller would register for notification. With the default Toggle of 0 the valid
// bit is clear, so the toggle state takes no part in the match.
EFI_KEY_DATA Registration(UINT16 Scan, CHAR16 Char, UINT32 Shift, EFI_KEY_TOGGLE_STATE Toggle = 0) {
  EFI_KEY_DATA Key{};
  Key.Key.ScanCode = Scan;
  Key.Key.UnicodeChar = Char;
  Key.KeyState.KeyShiftState = Shift;
  Key.KeyState.KeyToggleState = Toggle;
  return Key;
}

TEST(KEY_NOTIFY_TEST, MatchesKeyDataAndValidStates) {
  EFI_KEY_DATA CtrlC = CtrlKey('c');
  // The typed keys have a valid toggle state with no lock active, so in the toggle cases the
  // outcome depends on the registration alone.
  CtrlC.KeyState.KeyToggleState = EFI_TOGGLE_STATE_VALID;
  EFI_KEY_DATA PlainC = CharKey(u'c');
  PlainC.KeyState.KeyToggleState = EFI_TOGGLE_STATE_VALID;
  struct CASE {
    EFI_KEY_DATA Registered;
    // Refers to CtrlC or PlainC above, which therefore have to outlive the table.
    const EFI_KEY_DATA& Typed;
    bool Fires;
  };
  // 0x0003 is the control character of 'c' (0x63 & 0x1F). Registered in that form it matches typed
  // Ctrl-C even when its valid shift state lacks Ctrl, while the letter form needs the same shift
  // state once that is valid. Letter case counts, so 'C' does not match.
  const std::vector<CASE> Cases = {
      // Both ways the shell registers Ctrl-C fire for the typed Ctrl-C.
      {Registration(0, u'c', CTRL), CtrlC, true},
      {Registration(0, 0x0003, 0), CtrlC, true},
      {Registration(0, 0x0003, VALID), CtrlC, true},
      {Registration(0, 0x0003, CTRL), CtrlC, true},
      // Without a valid shift state the shift state is not compared.
      {Registration(0, u'c', 0), CtrlC, true},
      {Registration(0, u'c', 0), PlainC, true},
      {Registration(0, u'c', CTRL), PlainC, false},
      {Registration(0, u'c', VALID), CtrlC, false},
      {Registration(0, 0x0003, 0), PlainC, false},
      {Registration(0, u'C', CTRL), CtrlC, false},
      {Registration(SCAN_ESC, 0, 0), CtrlC, false},
      // The toggle state counts only when the registration's is valid.
      {Registration(0, u'c', 0, EFI_TOGGLE_STATE_VALID), PlainC, true},
      {Registration(0, u'c', 0, EFI_TOGGLE_STATE_VALID | EFI_CAPS_LOCK_ACTIVE), PlainC, false},
      {Registration(0, u'c', 0, EFI_CAPS_LOCK_ACTIVE), PlainC, true},
  };
  for (size_t I = 0; I < Cases.size(); ++I) {
    EXPECT_EQ(KeyNotifyMatches(Cases[I].Registered, Cases[I].Typed), Cases[I].Fires) << "case " << I;
  }
  // U-Boot matches the control character alone.
  EXPECT_FALSE(KeyNotifyMatches(Registration(0, u'c', CTRL), CtrlC, KEY_PROFILE::UBOOT));
  EXPECT_TRUE(KeyNotifyMatches(Registration(0, 0x0003, CTRL), CtrlC, KEY_PROFILE::UBOOT));
  EXPECT_TRUE(KeyNotifyMatches(Registration(0, 0x0003, 0), CtrlC, KEY_PROFILE::UBOOT));
  // The default profile accepts this registration. Here a valid shift state has to include the
  // Ctrl that was typed.
  EXPECT_FALSE(KeyNotifyMatches(Registration(0, 0x0003, VALID), CtrlC, KEY_PROFILE::UBOOT));
  EXPECT_TRUE(KeyNotifyMatches(Registration(0, u'c', 0), PlainC, KEY_PROFILE::UBOOT));
}

TEST(KEY_NOTIFY_TEST, PlainReadGivesControlCharacters) {
  // PlainKey folds Ctrl into the character, as a reader without shift state needs: 'c' gives 0x03
  // and 'Z', 0x5A & 0x1F, gives 0x1A. Keys with a scan code keep it, and their character stays 0.
  EXPECT_EQ(PlainKey(CtrlKey('c')).UnicodeChar, 0x0003);
  EXPECT_EQ(PlainKey(CtrlKey('Z')).UnicodeChar, 0x001A);
  EXPECT_EQ(PlainKey(CharKey(u'c')).UnicodeChar, u'c');
  EXPECT_EQ(PlainKey(ScanKey(SCAN_UP, EFI_LEFT_CONTROL_PRESSED)).ScanCode, SCAN_UP);
  EXPECT_EQ(PlainKey(ScanKey(SCAN_UP, EFI_LEFT_CONTROL_PRESSED)).UnicodeChar, 0);
}

TEST(TERMINAL_TEST, MapsEfiColoursToAnsi) {
  // EFI numbers blue 1 and red 4, ANSI red 1 and blue 4; bright foregrounds
  // use the 90s.
  EXPECT_EQ(TERMINAL::AttributeSequence(0x07), "\x1b[0;37;40m");
  // The low four bits are the foreground, the next three the background. 0x1E has foreground 0xE,
  // bright yellow: EFI 6 is ANSI 3, and 90 + 3 is 93. Its background 1 is blue, ANSI 4, so 40 + 4
  // is 44.
  EXPECT_EQ(TERMINAL::AttributeSequence(0x1E), "\x1b[0;93;44m");
  EXPECT_EQ(TERMINAL::AttributeSequence(0x41), "\x1b[0;34;41m");
  EXPECT_EQ(TERMINAL::AttributeSequence(0x7F), "\x1b[0;97;47m");
}

}  // namespace
}  // namespace hostfw
