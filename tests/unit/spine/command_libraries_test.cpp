// The command-library records: the libraries the Shell image lists build
// their packages (every string number once, across messages and help pages)
// with a full help page for every command, found in the archives the build
// packed; the help pages' package is added only when a page is asked for;
// and a library with its own package asked for by two others registers once,
// under the first asker's profile.
#include "shell/image/command_libraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/compression/compress.h"
#include "platform/runtime/pool.h"
#include "shell/lib/command_library.h"
#include "shell/lib/command_registry.h"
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
    POOL_PTR<CHAR8> Text;
    ASSERT_EQ(CollectHelpPages(*Library, &Tables[1], &Text), EFI_SUCCESS) << Narrow(Library->Commands[0]->Name);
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
      const std::u16string Page = TextOf(Tables[1].Strings[Command->HelpPage.Id - 2]);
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
constexpr char SHARED_PAGE[] = ".TH shared 0 \"x\"\r\n";
constexpr char OWN_PAGE[] = ".TH own 0 \"x\"\r\n";
constexpr SHELL_COMMAND_DEFINITION SHARED = {u"shared", Handler, 0, TRUE, {27, SHARED_PAGE}, {}};
constexpr SHELL_COMMAND_DEFINITION OWN = {u"own", Handler, 0, TRUE, {800, OWN_PAGE}, {}};
constexpr const SHELL_COMMAND_DEFINITION* SHARED_COMMANDS[] = {&SHARED};
constexpr const SHELL_COMMAND_DEFINITION* OWN_COMMANDS[] = {&OWN};
// Filled by PackPages: the test packs its pages with the shell's own encoder.
constinit HELP_ARCHIVE gSharedPages = {};
constinit HELP_ARCHIVE gOwnPages = {};
constexpr const HELP_ARCHIVE* SHARED_ARCHIVES[] = {&gSharedPages};
constexpr const HELP_ARCHIVE* OWN_ARCHIVES[] = {&gSharedPages, &gOwnPages};
constexpr SHELL_COMMAND_LIBRARY SHARED_LIBRARY = {&SHARED_GUID,    ManFile,        nullptr,           SHARED_COMMANDS, {},
                                                  {},              &gSharedHandle, &gSharedHelpHandle, nullptr,
                                                  nullptr,         SHARED_ARCHIVES};
constexpr SHELL_COMMAND_LIBRARY FIRST_ASKER = {&FIRST_GUID,   ManFile,       u"First",         OWN_COMMANDS, {},
                                               {},            &gFirstHandle, &gFirstHelpHandle, &SHARED_LIBRARY,
                                               nullptr,       OWN_ARCHIVES};
// No package and no command of its own: it only asks.
constexpr SHELL_COMMAND_LIBRARY SECOND_ASKER = {nullptr, nullptr, u"Second", {}, {}, {}, nullptr, nullptr, &SHARED_LIBRARY};
constexpr const SHELL_COMMAND_LIBRARY* ASKERS[] = {&FIRST_ASKER, &SECOND_ASKER};

std::vector<UINT8> Packed(const std::string& Pages) {
  UINT64 Size = 0;
  EXPECT_EQ(Compress(Pages.data(), Pages.size(), nullptr, &Size), EFI_BUFFER_TOO_SMALL);
  std::vector<UINT8> Stream(Size);
  EXPECT_EQ(Compress(Pages.data(), Pages.size(), Stream.data(), &Size), EFI_SUCCESS);
  return Stream;
}

void PackPages(HELP_ARCHIVE* Archive, std::vector<UINT8>* Stream, const std::string& Pages) {
  *Stream = Packed(Pages);
  *Archive = {Stream->data(), static_cast<UINT32>(Stream->size())};
}

TEST_F(COMMAND_LIBRARIES_TEST, ASharedLibraryTakesTheProfileOfTheFirstLibraryAskingForIt) {
  InitializeShellLibrary();
  ASSERT_EQ(ConstructCommandLibraries(ASKERS), EFI_SUCCESS);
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
  std::vector<UINT8> SharedStream;
  std::vector<UINT8> OwnStream;
  // The page is found by its text, wherever it stands among the archives.
  PackPages(&gSharedPages, &SharedStream, std::string(SHARED_PAGE) + '\0');
  PackPages(&gOwnPages, &OwnStream, std::string(".TH other 0 \"y\"\r\n") + '\0' + OWN_PAGE + '\0');
  InitializeShellLibrary();
  ASSERT_EQ(ConstructCommandLibraries(ASKERS), EFI_SUCCESS);
  ASSERT_NE(FindCommand(u"own"), nullptr);
  EXPECT_EQ(gFirstHelpHandle, nullptr);
  for (int Request = 0; Request < 2; ++Request) {
    POOL_PTR<CHAR16> Page(GetCommandHelpPage(*FindCommand(u"own")));
    ASSERT_TRUE(Page);
    EXPECT_EQ(Narrow(Page.Get()), OWN_PAGE);
  }
  EXPECT_NE(gFirstHelpHandle, nullptr);
  // The other library's pages wait for a request of their own.
  EXPECT_EQ(gSharedHelpHandle, nullptr);
  DestructCommandLibraries(ASKERS);
  EXPECT_EQ(gFirstHelpHandle, nullptr);
}

// A page the archives lack, an archive that is not a stream, and one whose
// text does not end with a page's NUL are refused whole, with nothing kept.
TEST_F(COMMAND_LIBRARIES_TEST, HelpPagesRefuseMissingPagesAndDamagedArchives) {
  const std::vector<UINT8> Unended = Packed(OWN_PAGE);
  const std::vector<UINT8> Others = Packed(std::string(SHARED_PAGE) + '\0');
  const UINT8 NotAStream[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  const struct {
    const char* Name;
    HELP_ARCHIVE Archive;
    EFI_STATUS Expected;
  } CASES[] = {
      {"missing page", {Others.data(), static_cast<UINT32>(Others.size())}, EFI_NOT_FOUND},
      {"not a stream", {NotAStream, sizeof(NotAStream)}, EFI_INVALID_PARAMETER},
      {"no closing NUL", {Unended.data(), static_cast<UINT32>(Unended.size())}, EFI_INVALID_PARAMETER},
  };
  for (const auto& Case : CASES) {
    gSharedPages = {};
    gOwnPages = Case.Archive;
    HII_STRING_TABLE Table = {};
    POOL_PTR<CHAR8> Text;
    EXPECT_EQ(CollectHelpPages(FIRST_ASKER, &Table, &Text), Case.Expected) << Case.Name;
    EXPECT_EQ(Table.Strings, nullptr) << Case.Name;
    EXPECT_FALSE(Text) << Case.Name;
  }
}

UINTN CountRegistered(const LIST_ENTRY* Head) {
  UINTN Count = 0;
  for (const LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) ++Count;
  return Count;
}

// Whichever allocation fails, the image's libraries are either all there or
// refused: a shell missing `for` but keeping `endfor` loops for ever.
TEST_F(COMMAND_LIBRARIES_TEST, EveryAllocationFailureRefusesTheWholeConstruction) {
  InitializeShellLibrary();
  ASSERT_EQ(ConstructCommandLibraries(SHELL_COMMAND_LIBRARIES), EFI_SUCCESS);
  const UINTN Commands = CountRegistered(GetCommandList());
  const UINTN Aliases = CountRegistered(GetBuiltInAliasList());
  DestructCommandLibraries(SHELL_COMMAND_LIBRARIES);
  for (uint64_t Failing = 1;; ++Failing) {
    InitializeShellLibrary();
    Firmware().Memory().FailAllocation(Failing);
    const EFI_STATUS Status = ConstructCommandLibraries(SHELL_COMMAND_LIBRARIES);
    const bool Reached = !Firmware().Memory().FailurePending();
    Firmware().Memory().FailAllocation(0);
    if (Status == EFI_SUCCESS) {
      EXPECT_EQ(CountRegistered(GetCommandList()), Commands) << "allocation " << Failing;
      EXPECT_EQ(CountRegistered(GetBuiltInAliasList()), Aliases) << "allocation " << Failing;
    } else {
      EXPECT_EQ(Status, EFI_OUT_OF_RESOURCES) << "allocation " << Failing;
    }
    DestructCommandLibraries(SHELL_COMMAND_LIBRARIES);
    if (!Reached) break;
  }
}

}  // namespace
