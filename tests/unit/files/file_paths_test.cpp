// Path joins and the ancestor test that cp, mv and rm rely on: a prefix counts
// only when it ends at a separator.
#include "shell/commands/files/file_paths.h"

#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/str16.h"

namespace {

// Null becomes visible text, so a join that returns nothing fails its comparison instead of
// crashing in StrLen.
std::string Text(const CHAR16* Value) {
  return Value == nullptr ? "(null)" : std::string(Value, Value + StrLen(Value));
}

TEST(FILE_PATHS, PrefixesCountOnlyAtSeparators) {
  struct CASE {
    const CHAR16* Path;
    const CHAR16* Prefix;
    BOOLEAN Within;
  };
  // "\AA\A" begins with the characters of "\A", but an A follows where a separator is needed, so
  // it is not within. A path is within itself, letter case is ignored, and brackets stand for
  // themselves rather than for a pattern.
  const CASE CASES[] = {
      {u"\\AA\\A", u"\\A", FALSE}, {u"\\A\\B", u"\\A", TRUE},   {u"\\A", u"\\A", TRUE},
      {u"\\a\\b", u"\\A", TRUE},   {u"\\", u"\\A", FALSE},      {u"\\A\\B", u"\\", TRUE},
      {u"\\AB", u"\\A\\", FALSE},  {u"\\A\\B", u"\\A\\", TRUE}, {u"\\[A]\\X", u"\\[a]", TRUE},
  };
  for (const CASE& Case : CASES) {
    EXPECT_EQ(PathIsWithin(Case.Path, Case.Prefix), Case.Within) << Text(Case.Path) << " in " << Text(Case.Prefix);
  }
}

// The joins return pool memory, so they need the firmware fixture that the prefix test does
// without.
class FILE_PATHS_POOL : public hostfw::FIRMWARE_TEST {};

TEST_F(FILE_PATHS_POOL, JoinsPutExactlyOneSeparatorBetween) {
  struct CASE {
    const CHAR16* Left;
    const CHAR16* Right;
    const char* Joined;
  };
  // Two separators at the seam shrink to one, and an empty side adds none.
  const CASE CASES[] = {
      {u"fs0:\\dir", u"a.txt", "fs0:\\dir\\a.txt"},
      {u"fs0:\\dir\\", u"a.txt", "fs0:\\dir\\a.txt"},
      {u"fs0:\\dir\\", u"\\a.txt", "fs0:\\dir\\a.txt"},
      {u"fs0:", u"\\a", "fs0:\\a"},
      {u"", u"a", "a"},
      {u"fs0:\\", u"", "fs0:\\"},
  };
  for (const CASE& Case : CASES) {
    POOL_PTR<CHAR16> Joined = JoinPath(Case.Left, Case.Right);
    EXPECT_EQ(Text(Joined.Get()), Case.Joined);
  }
  // The colon counts as part of the mapping, hence 4 for "fs0:".
  EXPECT_EQ(MappingLength(u"fs0:\\x"), 4u);
  EXPECT_EQ(MappingLength(u"\\x"), 0u);
}

}  // namespace
