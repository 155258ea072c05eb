// The command-library records: the libraries the Shell image lists build
// their packages (every string number once, across messages and help pages)
// with a full help page for every command; the help pages' package is added
// only when a page is asked for; and a library with its own package asked
// for by two others registers once, under the first asker's profile.
#include "shell/image/command_libraries.h"

#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/pool.h"
#include "shell/lib/command_library.h"
#include "shell/lib/library_state.h"

namespace {

using COMMAND_LIBRARIES_TEST = hostfw::FIRMWARE_TEST;

std::string Narrow(const CHAR16* Text) { return std::string(Text, Text + std::u16string(Text).size()); }

std::u16string TextOf(const HII_STRING& String) {
  std::u16string Text(String.Ucs2Size() / sizeof(CHAR16), u'\0');
  String.CopyUcs2(Text.data());
  Text.pop_back();
  return Text;
}

TEST_F(COMMAND_LIBRARIES_TEST, EveryListedLibraryBuildsItsPackageWithAFullPagePerCommand) {
  for (const SHELL_COMMAND_LIBRARY* Library : SHELL_COMMAND_LIBRARIES) {
    if (Library->PackageListGuid == nullptr) continue;
    // Refused when two rows share a number.
    HII_STRING_TABLE Tables[2] = {};
    ASSERT_EQ(CollectLibraryStrings(*Library, &Tables[0]), EFI_SUCCESS) << Narrow(Library->Commands[0]->Name);
    POOL_PTR<HII_STRING> Rows(const_cast<HII_STRING*>(Tables[0].Strings));
    ASSERT_EQ(CollectHelpPages(*Library, &Tables[1]), EFI_SUCCESS) << Narrow(Library->Commands[0]->Name);
    POOL_PTR<HII_STRING> Pages(const_cast<HII_STRING*>(Tables[1].Strings));
    for (const HII_STRING_TABLE& Table : Tables) {
      // Every number from 2 on, none skipped: U-Boot refuses a package that skips.
      for (UINTN Row = 0; Row < Table.Count; ++Row) ASSERT_EQ(Table.Strings[Row].Id, Row + 2);
      EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
      ASSERT_EQ(BuildStringPackageList(*Library->PackageListGuid, &Table, 1, &List), EFI_SUCCESS);
      FreePool(List);
    }
    // The messages and the help pages share one numbering: a number has a
    // text in one of the two packages at most.
    for (UINTN Row = 0; Row < Tables[0].Count && Row < Tables[1].Count; ++Row) {
      EXPECT_TRUE(TextOf(Tables[0].Strings[Row]).empty() || TextOf(Tables[1].Strings[Row]).empty())
          << "string " << Row + 2 << " of " << Narrow(Library->Commands[0]->Name) << "'s library";
    }
    for (const SHELL_COMMAND_DEFINITION* Command : Library->Commands) {
      const std::u16string Name(Command->Name);
      const std::u16string Page = TextOf(Command->HelpPage);
      EXPECT_EQ(Page.rfind(u".TH " + Name + u" 0 \"", 0), 0u) << Narrow(Command->Name);
      for (const char16_t* Section : {u"NAME", u"SYNOPSIS", u"OPTIONS", u"DESCRIPTION", u"EXAMPLES", u"RETURNVALUES"}) {
        EXPECT_NE(Page.find(u".SH " + std::u16string(Section)), std::u16string::npos) << Narrow(Command->Name);
      }
    }
  }
}

SHELL_STATUS Handler(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return SHELL_SUCCESS; }
const CHAR16* ManFile() { return u"ShellCommands"; }

constinit EFI_HII_HANDLE gSharedHandle = nullptr;
constinit EFI_HII_HANDLE gSharedHelpHandle = nullptr;
constinit EFI_HII_HANDLE gFirstHandle = nullptr;
constinit EFI_HII_HANDLE gFirstHelpHandle = nullptr;
constexpr EFI_GUID SHARED_GUID = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
constexpr EFI_GUID FIRST_GUID = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 12}};
constexpr SHELL_COMMAND_DEFINITION SHARED = {u"shared", Handler, 0, TRUE, {27, u".TH shared 0 \"x\"\r\n"}, {}};
constexpr SHELL_COMMAND_DEFINITION OWN = {u"own", Handler, 0, TRUE, {800, u".TH own 0 \"x\"\r\n"}, {}};
constexpr const SHELL_COMMAND_DEFINITION* SHARED_COMMANDS[] = {&SHARED};
constexpr const SHELL_COMMAND_DEFINITION* OWN_COMMANDS[] = {&OWN};
constexpr SHELL_COMMAND_LIBRARY SHARED_LIBRARY = {&SHARED_GUID,    ManFile,        nullptr,           SHARED_COMMANDS, {},
                                                  {},              &gSharedHandle, &gSharedHelpHandle, nullptr};
constexpr SHELL_COMMAND_LIBRARY FIRST_ASKER = {&FIRST_GUID,   ManFile,       u"First",         OWN_COMMANDS, {},
                                               {},            &gFirstHandle, &gFirstHelpHandle, &SHARED_LIBRARY};
// No package and no command of its own: it only asks.
constexpr SHELL_COMMAND_LIBRARY SECOND_ASKER = {nullptr, nullptr, u"Second", {}, {}, {}, nullptr, nullptr, &SHARED_LIBRARY};
constexpr const SHELL_COMMAND_LIBRARY* ASKERS[] = {&FIRST_ASKER, &SECOND_ASKER};

TEST_F(COMMAND_LIBRARIES_TEST, ASharedLibraryTakesTheProfileOfTheFirstLibraryAskingForIt) {
  InitializeShellLibrary();
  ConstructCommandLibraries(ASKERS);
  ASSERT_NE(FindCommand(u"shared"), nullptr);
  EXPECT_EQ(FindCommand(u"shared")->HiiHandle, gSharedHandle);
  EXPECT_EQ(FindCommand(u"shared")->HelpStringId, 27);
  EXPECT_NE(gSharedHandle, gFirstHandle);
  EXPECT_EQ(std::u16string(GetProfileString()), u";First;");
  DestructCommandLibraries(ASKERS);
  EXPECT_EQ(gSharedHandle, nullptr);
  EXPECT_EQ(gFirstHandle, nullptr);
}

TEST_F(COMMAND_LIBRARIES_TEST, HelpPagesArePackagedOnTheFirstRequestAndRemovedWithTheLibrary) {
  InitializeShellLibrary();
  ConstructCommandLibraries(ASKERS);
  ASSERT_NE(FindCommand(u"own"), nullptr);
  EXPECT_EQ(gFirstHelpHandle, nullptr);
  for (int Request = 0; Request < 2; ++Request) {
    POOL_PTR<CHAR16> Page(GetCommandHelpPage(*FindCommand(u"own")));
    ASSERT_TRUE(Page);
    EXPECT_EQ(std::u16string(Page.Get()), TextOf(OWN.HelpPage));
  }
  EXPECT_NE(gFirstHelpHandle, nullptr);
  // The other library's pages wait for a request of their own.
  EXPECT_EQ(gSharedHelpHandle, nullptr);
  DestructCommandLibraries(ASKERS);
  EXPECT_EQ(gFirstHelpHandle, nullptr);
}

}  // namespace
