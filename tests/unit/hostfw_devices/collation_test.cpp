// Unicode collation: the operations, and both protocol instances.
#include <gtest/gtest.h>

#include <cstring>

#include "hostfw/devices/unicode_collation.h"
#include "hostfw/testing/firmware_test.h"

namespace hostfw {
namespace {

struct MATCH_CASE {
  const char16_t* String;
  const char16_t* Pattern;
  bool Matches;
};

TEST(COLLATION_TEST, MetaiMatch) {
  // The star may match nothing, while the question mark needs exactly one character, so "ac" fails
  // "a*?c". Letters match in either case, also inside brackets and beyond ASCII. A final "-" in a
  // set is an ordinary member, and a set that is never closed does not match.
  const MATCH_CASE Cases[] = {
      {u"readme.txt", u"*.TXT", true},
      {u"README.TXT", u"readme.txt", true},
      {u"readme.txt", u"*.tx", false},
      {u"", u"*", true},
      {u"", u"?", false},
      {u"a", u"?", true},
      {u"ab", u"?", false},
      {u"abc", u"a*c", true},
      {u"abc", u"a**c", true},
      {u"ac", u"a*?c", false},
      {u"axxbyyc", u"a*b*c", true},
      {u"axxbyy", u"a*b*c", false},
      {u"file1", u"file[0-9]", true},
      {u"fileA", u"file[0-9]", false},
      {u"fileB", u"file[a-c]", true},
      {u"filed", u"file[A-C]", false},
      {u"x.nsh", u"[xyz].NSH", true},
      {u"Y.nsh", u"[xyz].nsh", true},
      {u"w.nsh", u"[xyz].nsh", false},
      {u"a-", u"a[x-]", true},
      {u"ab", u"a[b", false},
      {u"\x00e9t\x00e9", u"\x00c9T\x00c9", true},
  };
  for (const MATCH_CASE& Case : Cases) {
    // The message narrows each unit to a char, so accented letters may print wrongly, but the
    // result is not affected.
    EXPECT_EQ(CollationMatch(Case.String, Case.Pattern), Case.Matches)
        << std::string(Case.String, Case.String + std::char_traits<char16_t>::length(Case.String)) << " ~ "
        << std::string(Case.Pattern, Case.Pattern + std::char_traits<char16_t>::length(Case.Pattern));
  }
}

TEST(COLLATION_TEST, CompareAndFatNames) {
  EXPECT_EQ(CollationCompare(u"Shell.EFI", u"shell.efi"), 0);
  // Only the sign matters. Comparing raw units would give the opposite result, since 'a' is 0x61
  // and 'A' is 0x41.
  EXPECT_LT(CollationCompare(u"abc", u"ABD"), 0);
  EXPECT_GT(CollationCompare(u"abcd", u"ABC"), 0);
  EXPECT_LT(CollationCompare(u"", u"a"), 0);

  char Fat[12];
  std::memset(Fat, ' ', sizeof(Fat));
  // Starts as true so that the call has to clear it.
  bool Substituted = true;
  // The blank and the dot are dropped, not substituted, which leaves nine letters and two spaces.
  CollationToFat(u"read me.txt", 11, Fat, &Substituted);
  EXPECT_FALSE(Substituted);
  EXPECT_EQ(std::string(Fat, 11), "READMETXT  ");
  std::memset(Fat, ' ', sizeof(Fat));
  CollationToFat(u"a+b", 11, Fat, &Substituted);
  EXPECT_TRUE(Substituted);
  EXPECT_EQ(std::string(Fat, 3), "A_B");
  // Clears the 'B' left in the third byte, which would otherwise spoil the check that only two
  // characters are written.
  std::memset(Fat, ' ', sizeof(Fat));
  CollationToFat(u"abcdef", 2, Fat, &Substituted);
  EXPECT_EQ(std::string(Fat, 3), "AB ");

  CHAR16 Text[8];
  CollationFromFat(4, "EFI\xe9", Text);
  EXPECT_EQ(std::u16string(Text), u"EFI\x00e9");
  // The NUL ends the conversion before the given size of 8, which is more than the literal holds.
  CollationFromFat(8, "AB\0CD", Text);
  EXPECT_EQ(std::u16string(Text), u"AB");
}

class COLLATION_PROTOCOL_TEST : public FIRMWARE_TEST {};

TEST_F(COLLATION_PROTOCOL_TEST, BothVersionsAreInstalledWithTheirLanguages) {
  VOID* V2 = nullptr;
  VOID* V1 = nullptr;
  ASSERT_EQ(BS()->LocateProtocol(&EFI_UNICODE_COLLATION2_PROTOCOL::GUID, nullptr, &V2), EFI_SUCCESS);
  ASSERT_EQ(BS()->LocateProtocol(&EFI_UNICODE_COLLATION_PROTOCOL::GUID, nullptr, &V1), EFI_SUCCESS);
  // Both GUIDs lead to the same interface layout; what differs is the form of the language code.
  auto* Two = static_cast<EFI_UNICODE_COLLATION_PROTOCOL*>(V2);
  auto* One = static_cast<EFI_UNICODE_COLLATION_PROTOCOL*>(V1);
  EXPECT_STREQ(Two->SupportedLanguages, "en");
  EXPECT_STREQ(One->SupportedLanguages, "eng");
  // An array, not a pointer to a literal, because the conversions change the text in place.
  CHAR16 Text[] = u"MiXeD";
  Two->StrUpr(Two, Text);
  EXPECT_EQ(std::u16string(Text), u"MIXED");
  One->StrLwr(One, Text);
  EXPECT_EQ(std::u16string(Text), u"mixed");
  EXPECT_TRUE(One->MetaiMatch(One, u"startup.nsh", u"*.NSH"));
  EXPECT_EQ(Two->StriColl(Two, u"A", u"a"), 0);
  char Fat[4] = {};
  // TRUE reports that a character, here the semicolon, had to be replaced.
  EXPECT_EQ(Two->StrToFat(Two, u"a;b", 3, Fat), TRUE);
}

}  // namespace
}  // namespace hostfw
