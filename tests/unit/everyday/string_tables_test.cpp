// The level-2 and level-3 packages: two libraries' worth of rows kept by hand
// in one ascending table each, and a help page for every command they register.
#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/pool.h"
#include "shell/commands/files/level2_library.h"
#include "shell/commands/util/level3_library.h"

namespace {

using STRING_TABLES_TEST = hostfw::FIRMWARE_TEST;

// Has the package builder accept the library's string tables, then looks each command's help page
// up by its HelpStringId in table 0 alone. A failed ASSERT returns from this helper only, so a
// broken first library does not keep the second from being checked.
void CheckLibrary(const SHELL_COMMAND_LIBRARY& Library) {
  EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
  ASSERT_EQ(BuildStringPackageList(*Library.PackageListGuid, Library.Strings, Library.StringTableCount, &List),
            EFI_SUCCESS);
  FreePool(List);
  const HII_STRING_TABLE& Table = Library.Strings[0];
  for (UINTN I = 0; I < Library.CommandCount; ++I) {
    const SHELL_COMMAND_DEFINITION& Command = Library.Commands[I];
    const std::u16string Name(Command.Name);
    const HII_STRING* Page = nullptr;
    for (UINTN J = 0; J < Table.Count; ++J) {
      if (Table.Strings[J].Id == Command.HelpStringId) Page = &Table.Strings[J];
    }
    ASSERT_NE(Page, nullptr) << std::string(Name.begin(), Name.end());
    const std::u16string Text(Page->Text);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the page of a command "ls" has to begin with .TH ls 0 and a quote.
    EXPECT_EQ(Text.rfind(u".TH " + Name + u" 0 \"", 0), 0u) << std::string(Name.begin(), Name.end());
    // The line end belongs to the searched text, so a longer heading that merely begins with NAME
    // does not count.
    for (const char16_t* Section : {u"NAME", u"SYNOPSIS", u"OPTIONS", u"DESCRIPTION", u"EXAMPLES", u"RETURNVALUES"}) {
      EXPECT_NE(Text.find(u".SH " + std::u16string(Section) + u"\r\n"), std::u16string::npos)
          << std::string(Name.begin(), Name.end());
    }
  }
}

TEST_F(STRING_TABLES_TEST, PackagesBuildAndEveryCommandHasAFullPage) {
  CheckLibrary(LEVEL2_COMMAND_LIBRARY);
  CheckLibrary(LEVEL3_COMMAND_LIBRARY);
}

}  // namespace
