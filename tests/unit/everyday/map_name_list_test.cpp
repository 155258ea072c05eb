// How map searches a device's name list: wildcard or exact, with or without
// the trailing number, and which name stands first under -c.
#include "shell/commands/files/map_name_list.h"

#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/pool.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/library_state.h"

namespace {

// Checks the name-list helpers on literal lists, in which semicolons part the names. SetUp brings
// up the shell library for them, and TearDown clears its global pointers before the base fixture
// ends, so that none carries over to the next test.
class MAP_NAME_LIST_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
  }
  void TearDown() override {
    FreeCommandRegistry();
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    hostfw::FIRMWARE_TEST::TearDown();
  }

  // Takes ownership of the returned text and copies it before the pool memory is released. Null
  // becomes "(null)", which keeps "no such name" apart from an empty list.
  static std::u16string Owned(CHAR16* Text) {
    POOL_PTR<CHAR16> Owner(Text);
    return Text == nullptr ? u"(null)" : std::u16string(Text);
  }
};

constexpr const CHAR16* NAMES = u"FS0:;;HD0a65535a1:;BLK12:";

TEST_F(MAP_NAME_LIST_TEST, MatchesWildcardOrExactWithOptionalStripping) {
  struct CASE {
    const CHAR16* Pattern;
    BOOLEAN Wildcard;
    BOOLEAN Strip;
    BOOLEAN Expected;
  };
  // Stripping removes the colon and the digits just before it: "HD0a65535a1:" becomes
  // "HD0a65535a", with its inner digits kept. Wildcard matching ignores case, while exact matching
  // does not.
  const CASE CASES[] = {
      {u"fs0:", TRUE, FALSE, TRUE},       {u"fs*", TRUE, FALSE, TRUE}, {u"FS0", TRUE, FALSE, FALSE},
      {u"FS", FALSE, TRUE, TRUE},         {u"fs", FALSE, TRUE, FALSE}, {u"BLK", FALSE, TRUE, TRUE},
      {u"BLK", FALSE, FALSE, FALSE},      {u"HD*", TRUE, TRUE, TRUE},  {u"CD*", TRUE, TRUE, FALSE},
      {u"HD0a65535a", FALSE, TRUE, TRUE},
  };
  for (const CASE& Case : CASES) {
    EXPECT_EQ(NameListContains(NAMES, Case.Pattern, Case.Wildcard, Case.Strip), Case.Expected)
        << std::string(Case.Pattern, Case.Pattern + std::char_traits<char16_t>::length(Case.Pattern));
  }
}

TEST_F(MAP_NAME_LIST_TEST, ConsistentNameComesFromTheLaterNamesAndLeavesTheRest) {
  EXPECT_EQ(Owned(FindLaterName(NAMES, u"HD*")), u"HD0a65535a1:");
  // The first name is never the consistent one, even when it matches.
  EXPECT_EQ(Owned(FindLaterName(u"HD1b:;FS0:", u"HD*")), u"(null)");
  // The empty entry between the two semicolons disappears as well.
  EXPECT_EQ(Owned(NameListWithout(NAMES, u"HD0a65535a1:")), u"FS0:;BLK12:");
  EXPECT_EQ(Owned(NameListWithout(u"FS0:", u"FS0:")), u"");
}

}  // namespace
