// The command-library records: the libraries the Shell image lists build
// their packages (every string number once) with a full help page for every
// command, and a library with its own package asked for by two others
// registers once, under the first asker's profile.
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

TEST_F(COMMAND_LIBRARIES_TEST, EveryListedLibraryBuildsItsPackageWithAFullPagePerCommand) {
  for (const SHELL_COMMAND_LIBRARY* Library : SHELL_COMMAND_LIBRARIES) {
    if (Library->PackageListGuid == nullptr) continue;
    HII_STRING_TABLE Table = {};
    ASSERT_EQ(CollectLibraryStrings(*Library, &Table), EFI_SUCCESS);
    POOL_PTR<HII_STRING> Rows(const_cast<HII_STRING*>(Table.Strings));
    EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
    // Refused when two rows share a number.
    ASSERT_EQ(BuildStringPackageList(*Library->PackageListGuid, &Table, 1, &List), EFI_SUCCESS)
        << Narrow(Library->Commands[0]->Name);
    FreePool(List);
    for (const SHELL_COMMAND_DEFINITION* Command : Library->Commands) {
      const std::u16string Name(Command->Name);
      const std::u16string Page(Command->HelpPage.Text);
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
constinit EFI_HII_HANDLE gFirstHandle = nullptr;
constexpr EFI_GUID SHARED_GUID = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
constexpr EFI_GUID FIRST_GUID = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 12}};
constexpr SHELL_COMMAND_DEFINITION SHARED = {u"shared", Handler, 0, TRUE, {27, u".TH shared 0 \"x\"\r\n"}, {}};
constexpr SHELL_COMMAND_DEFINITION OWN = {u"own", Handler, 0, TRUE, {800, u".TH own 0 \"x\"\r\n"}, {}};
constexpr const SHELL_COMMAND_DEFINITION* SHARED_COMMANDS[] = {&SHARED};
constexpr const SHELL_COMMAND_DEFINITION* OWN_COMMANDS[] = {&OWN};
constexpr SHELL_COMMAND_LIBRARY SHARED_LIBRARY = {&SHARED_GUID, ManFile, nullptr,        SHARED_COMMANDS,
                                                  {},           {},      &gSharedHandle, nullptr};
constexpr SHELL_COMMAND_LIBRARY FIRST_ASKER = {&FIRST_GUID, ManFile, u"First",      OWN_COMMANDS,
                                               {},          {},      &gFirstHandle, &SHARED_LIBRARY};
// No package and no command of its own: it only asks.
constexpr SHELL_COMMAND_LIBRARY SECOND_ASKER = {nullptr, nullptr, u"Second", {}, {}, {}, nullptr, &SHARED_LIBRARY};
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

}  // namespace
