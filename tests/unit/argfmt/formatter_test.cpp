// The formatter's directives, checked against a table of cases, and its cut at
// the buffer size with canaries around the output buffer.
#include "shell/lib/formatter.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <iterator>
#include <string>

#include "shell/lib/status_text.h"

namespace {

// Formats into a local buffer and checks that the returned length equals the length up to the
// terminator. The two agree only if nothing is cut, so a case must stay within 511 characters and
// contain no embedded zero.
std::u16string Format(const CHAR16* Format, ...) {
  CHAR16 Buffer[512];
  va_list Marker;
  va_start(Marker, Format);
  // The size is passed in bytes, not characters: 1024 here for 512 characters.
  const UINTN Length = FormatTextV(Buffer, sizeof(Buffer), Format, Marker);
  va_end(Marker);
  std::u16string Text(Buffer);
  EXPECT_EQ(Length, Text.size());
  return Text;
}

// The same helper for an ASCII format; the output is still UCS-2, so the results of both can be
// compared directly.
std::u16string FormatNarrow(const CHAR8* Format, ...) {
  CHAR16 Buffer[512];
  va_list Marker;
  va_start(Marker, Format);
  const UINTN Length = FormatTextV(Buffer, sizeof(Buffer), Format, Marker);
  va_end(Marker);
  std::u16string Text(Buffer);
  EXPECT_EQ(Length, Text.size());
  return Text;
}

// Got is computed while the array is built, so all cases are formatted before the first
// comparison; What identifies a case that fails.
struct CASE {
  const char* What;
  std::u16string Got;
  std::u16string Expected;
};

constexpr EFI_GUID GLOBAL_VARIABLE = {0x8be4df61, 0x93ca, 0x11d2, {0xaa, 0x0d, 0x00, 0xe0, 0x98, 0x03, 0x2b, 0x8c}};

TEST(FORMATTER_TEST, DirectivesFollowTheTable) {
  // The month is printed first and the 30 seconds are dropped, so this time reads 03/07/2024
  // 09:05.
  const EFI_TIME Time = {2024, 3, 7, 9, 5, 30, 0, 0, 0, 0, 0};
  // The sign counts towards the width: -42 in %05d is "-0042". A precision switches zero fill off,
  // so 7 in %06.3d becomes "007" and then gets three spaces. For strings a precision cuts or pads
  // on the left: "ab" in %6.4s grows to 4 characters, then to 6. A star takes its number as a
  // UINTN, hence the casts; a plain int would have the wrong size for the argument list.
  const CASE Cases[] = {
      // padding, justification and zero fill
      {"width", Format(u"[%5d]", 42), u"[   42]"},
      {"left", Format(u"[%-5d]", 42), u"[42   ]"},
      {"zero", Format(u"[%05d]", -42), u"[-0042]"},
      {"zero left", Format(u"[%-05d]", 42), u"[42   ]"},
      {"zero with precision", Format(u"[%06.3d]", 7), u"[   007]"},
      {"precision", Format(u"[%.4u]", 7u), u"[0007]"},
      {"plus", Format(u"[%+d|%+d]", 3, -3), u"[+3|-3]"},
      {"space", Format(u"[% d|% d]", 3, -3), u"[ 3|-3]"},
      {"star width", Format(u"[%*d]", static_cast<UINTN>(4), 1), u"[   1]"},
      // sizes: 32-bit by default, sign-extended only for d
      {"32-bit signed", Format(u"%d", -1), u"-1"},
      {"32-bit unsigned", Format(u"%u", 0xFFFFFFFFu), u"4294967295"},
      {"64-bit", Format(u"%ld %Lu", static_cast<INT64>(-5000000000LL), 18446744073709551615ULL),
       u"-5000000000 18446744073709551615"},
      {"64-bit minimum", Format(u"%ld", static_cast<INT64>(-9223372036854775807LL - 1)), u"-9223372036854775808"},
      // grouping
      {"grouping", Format(u"%,d", 1234567), u"1,234,567"},
      {"grouping small", Format(u"%,d|%,d", 999, 1000), u"999|1,000"},
      {"grouping negative", Format(u"%,ld", static_cast<INT64>(-1234)), u"-1,234"},
      {"grouping cancels zero fill", Format(u"[%0,8d]", 1234), u"[   1,234]"},
      {"ls size column", Format(u"[% ,L11d]", static_cast<INT64>(1234567)), u"[  1,234,567]"},
      // hexadecimal: upper-case digits for x too, X zero-filled
      {"hex", Format(u"%x", 0xabcdefu), u"ABCDEF"},
      {"hex width", Format(u"[%4x]", 0xau), u"[   A]"},
      {"hex zero-filled", Format(u"[%4X]", 0xau), u"[000A]"},
      {"hex 64", Format(u"%lx", 0x123456789abcdefULL), u"123456789ABCDEF"},
      {"hex 32 by default", Format(u"%x", 0xFFFFFFFFu), u"FFFFFFFF"},
      {"pointer", Format(u"%p", reinterpret_cast<void*>(static_cast<UINTN>(0xdead0))), u"DEAD0"},
      // strings
      {"string", Format(u"%s|%S", u"ab", u"cd"), u"ab|cd"},
      {"ascii", Format(u"%a", "xyz"), u"xyz"},
      {"string width", Format(u"[%5s][%-5s]", u"ab", u"ab"), u"[   ab][ab   ]"},
      {"precision cuts", Format(u"[%.2s]", u"abcdef"), u"[ab]"},
      {"precision pads", Format(u"[%.4s]", u"ab"), u"[  ab]"},
      {"empty with star precision", Format(u"[%.*s]", static_cast<UINTN>(3), u""), u"[   ]"},
      {"precision and width", Format(u"[%6.4s]", u"ab"), u"[    ab]"},
      {"precision not read past", Format(u"[%.3a]", "abc"), u"[abc]"},
      {"null string", Format(u"%s", static_cast<const CHAR16*>(nullptr)), u"<null string>"},
      {"null ascii", Format(u"%a", static_cast<const CHAR8*>(nullptr)), u"<null string>"},
      {"character", Format(u"[%c][%3c]", u'q', u'z'), u"[q][  z]"},
      // GUID and time
      {"guid", Format(u"%g", &GLOBAL_VARIABLE), u"8BE4DF61-93CA-11D2-AA0D-00E098032B8C"},
      {"null guid", Format(u"%g", static_cast<const EFI_GUID*>(nullptr)), u"<null guid>"},
      {"time", Format(u"%t", &Time), u"03/07/2024  09:05"},
      {"null time", Format(u"%t", static_cast<const EFI_TIME*>(nullptr)), u"<null time>"},
      // status texts
      {"success", Format(u"%r", EFI_SUCCESS), u"Success"},
      {"error", Format(u"%r", EFI_NOT_FOUND), u"Not Found"},
      {"last error", Format(u"%r", EFI_HTTP_ERROR), u"HTTP Error"},
      {"reserved", Format(u"%r", EncodeError(29)), u"Reserved (29)"},
      {"warning", Format(u"%r", EFI_WARN_STALE_DATA), u"Warning Stale Data"},
      {"unknown warning", Format(u"%r", static_cast<EFI_STATUS>(0x50)), u"00000050"},
      {"unknown error", Format(u"%r", EncodeError(36)), u"8000000000000024"},
      {"status width", Format(u"[%-8r]", EFI_SUCCESS), u"[Success ]"},
      // other characters and line ends
      {"percent", Format(u"100%%"), u"100%"},
      {"unknown conversion", Format(u"%q%H"), u"qH"},
      {"trailing percent", Format(u"50%"), u"50%"},
      {"trailing directive", Format(u"x%-5"), u"x%"},
      {"line feed", Format(u"a\nb"), u"a\r\nb"},
      {"line feed then return", Format(u"a\n\rb"), u"a\r\nb"},
      {"return and line feed", Format(u"a\r\nb"), u"a\r\nb"},
      {"lone return", Format(u"a\rb"), u"a\rb"},
      {"line feed in a value stays", Format(u"%s", u"a\nb"), u"a\nb"},
      {"numbered line", Format(u"%2d. %s\n", 3, u"dir"), u" 3. dir\r\n"},
  };
  // Statuses without a text fall back to hexadecimal: EncodeError(36) sets the top bit over 0x24
  // and prints 8000000000000024 with 16 digits, while the warning 0x50 prints with 8. Line feeds
  // are expanded only in the format itself, so one inside a %s value stays single.
  for (const CASE& Case : Cases) EXPECT_EQ(Case.Got, Case.Expected) << Case.What;
}

// An ASCII format reads as the same format in UCS-2: every part of a
// directive, the line ends and a "%" at the end; a byte above 0x7F is the
// code point of its value.
TEST(FORMATTER_TEST, AsciiFormatsReadAsTheirUcs2Form) {
  const UINTN Four = 4;
  // The first two cases take the wide formatter's output as the expected text, so both forms must
  // agree; the others compare with literals. The high byte catches sign extension, which would
  // turn 0xE9 into U+FFE9.
  const CASE Cases[] = {
      {"flags, width and size", FormatNarrow("[%-05d|% ,L11d|%+d]", 42, static_cast<INT64>(1234567), 3),
       Format(u"[%-05d|% ,L11d|%+d]", 42, static_cast<INT64>(1234567), 3)},
      {"star width and precision", FormatNarrow("[%*x|%.*s|%6.4s]", Four, 0xau, Four, u"abcdef", u"ab"),
       Format(u"[%*x|%.*s|%6.4s]", Four, 0xau, Four, u"abcdef", u"ab")},
      {"strings and status", FormatNarrow("%s %a %c %r", u"wide", "narrow", u'q', EFI_NOT_FOUND),
       u"wide narrow q Not Found"},
      {"line ends", FormatNarrow("a\nb\n\rc\rd\r\n"), u"a\r\nb\r\nc\rd\r\n"},
      {"percent and unknown conversions", FormatNarrow("100%% %q 50%"), u"100% q 50%"},
      {"high byte", FormatNarrow("\xE9"), u"\u00E9"},
  };
  for (const CASE& Case : Cases) EXPECT_EQ(Case.Got, Case.Expected) << Case.What;
}

TEST(FORMATTER_TEST, StatusTextsCoverEveryNamedCode) {
  // The range has no gaps: numbers without a meaning, such as 29, still have a "Reserved" text.
  for (UINTN Code = 1; Code <= 35; ++Code) EXPECT_NE(StatusText(EncodeError(Code)), nullptr) << Code;
  for (UINTN Code = 0; Code <= 7; ++Code) EXPECT_NE(StatusText(Code), nullptr) << Code;
  // The error bit alone, with code 0, names no error, and 8 is the first number past the named
  // warnings.
  EXPECT_EQ(StatusText(EncodeError(0)), nullptr);
  EXPECT_EQ(StatusText(8), nullptr);
}

// Output longer than the buffer is cut, terminated inside the buffer, and the
// bytes around the buffer stay untouched.
TEST(FORMATTER_TEST, CutsAtTheBufferSizeWithoutOverrun) {
  // The count is even, so the output buffer that starts after it keeps the alignment CHAR16 needs.
  constexpr UINTN CANARY = 16;
  const std::u16string Long(100, u'x');
  const EFI_GUID Guid = GLOBAL_VARIABLE;
  using FORMATTER = std::function<UINTN(CHAR16*, UINTN)>;
  // Each format yields more than 4 characters, the most that fits in the largest buffer tried
  // below, so every combination is really cut. Between them they cut inside copied text, padding,
  // digits, line ends, a GUID and a status text.
  const FORMATTER Formats[] = {
      [&](CHAR16* B, UINTN S) { return FormatText(B, S, u"%s", Long.c_str()); },
      [&](CHAR16* B, UINTN S) { return FormatText(B, S, u"%50s", u"ab"); },
      [&](CHAR16* B, UINTN S) { return FormatText(B, S, u"%-50d|", 7); },
      [&](CHAR16* B, UINTN S) { return FormatText(B, S, u"%,050ld", static_cast<INT64>(-1234567890123LL)); },
      [&](CHAR16* B, UINTN S) { return FormatText(B, S, u"ab\ncd\nef\ngh"); },
      [&](CHAR16* B, UINTN S) { return FormatText(B, S, u"%.*s", static_cast<UINTN>(40), u""); },
      [&](CHAR16* B, UINTN S) { return FormatText(B, S, u"%g", &Guid); },
      [&](CHAR16* B, UINTN S) { return FormatText(B, S, u"%r %r", EFI_NOT_FOUND, EncodeError(99)); },
  };
  for (UINTN FormatIndex = 0; FormatIndex < std::size(Formats); ++FormatIndex) {
    // The uncut text serves as the reference. 200 characters are enough, as the longest format
    // gives 100.
    std::u16string Whole(200, 0);
    const UINTN Length = Formats[FormatIndex](Whole.data(), Whole.size() * sizeof(CHAR16));
    Whole.resize(Length);
    // The sizes include room for the terminator alone (2 and 3 bytes) and odd sizes, whose last
    // byte cannot hold a whole character.
    for (UINTN Bytes : {2, 3, 4, 9, 10, 11}) {
      std::basic_string<unsigned char> Memory(CANARY + Bytes + CANARY, 0xA5);
      auto* Buffer = reinterpret_cast<CHAR16*>(Memory.data() + CANARY);
      // The return value is the full length even when the text is cut, so a caller can tell how
      // much room it would have needed.
      EXPECT_EQ(Formats[FormatIndex](Buffer, Bytes), Length);
      // One character is kept for the terminator: 11 bytes hold 5 characters, so 4 of them are
      // text.
      const UINTN Fits = Bytes / sizeof(CHAR16) - 1;
      // Without this a format that fits would pass the checks below and prove nothing about
      // cutting.
      ASSERT_GT(Length, Fits);
      EXPECT_EQ(std::u16string(Buffer), Whole.substr(0, Fits)) << FormatIndex << " in " << Bytes;
      for (UINTN I = 0; I < CANARY; ++I) {
        EXPECT_EQ(Memory[I], 0xA5) << "before, format " << FormatIndex << " in " << Bytes;
        EXPECT_EQ(Memory[CANARY + Bytes + I], 0xA5) << "after, format " << FormatIndex << " in " << Bytes;
      }
      // An odd size leaves its last byte unused.
      if (Bytes % 2 == 1) {
        EXPECT_EQ(Memory[CANARY + Bytes - 1], 0xA5);
      }
    }
  }
}

TEST(FORMATTER_TEST, MeasuresWithoutABuffer) {
  // "abc-" is 4 characters, the number 5 and the line feed 2 once expanded, which makes 11. The
  // terminator is not counted.
  EXPECT_EQ(FormatText(nullptr, 0, u"%s-%5d\n", u"abc", 1), 11u);
  // Starting from a nonzero character shows that the terminator is really written when there is
  // room for nothing else.
  CHAR16 One[1] = {u'z'};
  EXPECT_EQ(FormatText(One, sizeof(One), u"abc"), 3u);
  EXPECT_EQ(One[0], 0);
}

}  // namespace
