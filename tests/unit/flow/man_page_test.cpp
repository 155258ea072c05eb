#include "shell/core/man_page.h"

#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "tests/unit/cmdline/test_text.h"

namespace {

// Two pages in one text, as a ".man" file may hold them; carriage returns
// and comments as such files have them.
constexpr const CHAR16* PAGES =
    u"# help of two commands\r\n"
    u".TH ifconfig 0 \"configures the network\"\r\n"
    u".SH NAME\r\n"
    u"Network configuration.\r\n"
    u".TH if 0 \"controls a block\"\r\n"
    u".SH NAME\r\n"
    u"Conditional block.\r\n"
    u"# not part of the page\r\n"
    u".SH SYNOPSIS\r\n"
    u"IF condition THEN\r\n"
    u"  ...\r\n"
    u".SH XNAME\r\n"
    u"Other.\r\n";

struct PAGE_CASE {
  const CHAR16* Command;
  const CHAR16* Sections;
  EFI_STATUS Status;
  std::u16string Text;
};

class MAN_PAGE_TEST : public hostfw::FIRMWARE_TEST {};

TEST_F(MAN_PAGE_TEST, FindsThePageByWholeNameAndReturnsTheSectionsAsked) {
  const PAGE_CASE CASES[] = {
      {u"if", u"NAME,SYNOPSIS", EFI_SUCCESS, u"Conditional block.\r\nIF condition THEN\r\n  ...\r\n"},
      {u"IF", u"synopsis", EFI_SUCCESS, u"IF condition THEN\r\n  ...\r\n"},
      {u"fs0:\\tools\\if", u"NAME", EFI_SUCCESS, u"Conditional block.\r\n"},
      // "if" is a prefix of "ifconfig": each finds its own page only.
      {u"ifconfig", nullptr, EFI_SUCCESS, u"Network configuration.\r\n"},
      {u"i", nullptr, EFI_NOT_FOUND, u""},
      // A name inside another name of the list selects nothing more.
      {u"if", u"XNAME,", EFI_SUCCESS, u"Other.\r\n"},
      {u"if", u"EXAMPLES", EFI_NOT_FOUND, u""},
      {u"ifconfig", u"SYNOPSIS", EFI_NOT_FOUND, u""},
  };
  for (const PAGE_CASE& Case : CASES) {
    SCOPED_TRACE(std::string(Case.Command, Case.Command + std::u16string(Case.Command).size()));
    CHAR16* Text = nullptr;
    EXPECT_EQ(ExtractManPage(PAGES, Case.Command, Case.Sections, &Text), Case.Status);
    if (Case.Status == EFI_SUCCESS) {
      EXPECT_EQ(TakeText(Text), Case.Text);
    } else {
      EXPECT_EQ(Text, nullptr);
    }
  }
}

TEST_F(MAN_PAGE_TEST, AllSectionsWithoutTheirHeaders) {
  CHAR16* Text = nullptr;
  ASSERT_EQ(ExtractManPage(PAGES, u"if", nullptr, &Text), EFI_SUCCESS);
  EXPECT_EQ(TakeText(Text), u"Conditional block.\r\nIF condition THEN\r\n  ...\r\nOther.\r\n");
}

}  // namespace
