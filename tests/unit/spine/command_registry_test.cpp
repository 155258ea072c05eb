/*
 * Exercises the shell library's command registry: look-up by name, list order, the profile string,
 * built-in aliases and commands published as a protocol. The fixture initialises the library once
 * the firmware fixture is up, and frees the registry before that goes down. Commands enter through
 * Register, and the tests then read them back by FindCommand or by walking the linked list with
 * Names, so that order, duplicates and letter case all show.
 */
#include "shell/lib/command_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/firmware.h"
#include "shell/lib/library_state.h"

namespace {

SHELL_STATUS Handler(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return SHELL_SUCCESS; }
const CHAR16* ManFile() { return u"ShellCommands"; }

// Comparing CHAR16 pointers directly would compare addresses. Null is mapped to a visible text
// because a std::u16string must not be built from a null pointer.
std::u16string Text(const CHAR16* Value) { return Value == nullptr ? u"(null)" : std::u16string(Value); }

class COMMAND_REGISTRY_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
  }
  void TearDown() override {
    FreeCommandRegistry();
    hostfw::FIRMWARE_TEST::TearDown();
  }
  // The status of RegisterCommand is dropped, so a repeated name does not stop a test here; its
  // effect has to be read from the list or the profile string.
  void Register(const CHAR16* Name, const CHAR16* Profile = u"") {
    RegisterCommand(Name, Handler, ManFile, 0, Profile, TRUE, nullptr, 1);
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> Result;
    const LIST_ENTRY* Head = GetCommandList();
    for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
      // BASE_CR steps back from the embedded Link to the entry around it. The list head has no
      // entry around it, so the loop must stop there; an empty list gives an empty vector.
      Result.push_back(BASE_CR(Link, SHELL_COMMAND_ENTRY, Link)->CommandName);
    }
    return Result;
  }
};

TEST_F(COMMAND_REGISTRY_TEST, KeepsOneEntryPerNameSortedWithoutRegardToCase) {
  // Seven registrations leave five entries: "Echo" and "ECHO" match "echo", and the spelling
  // registered first is the one kept.
  for (const CHAR16* Name : {u"type", u"echo", u"Alias", u"Echo", u"cls", u"ECHO", u"b"}) Register(Name);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Alias", u"b", u"cls", u"echo", u"type"}));
  ASSERT_NE(FindCommand(u"TYPE"), nullptr);
  EXPECT_EQ(Text(FindCommand(u"TYPE")->CommandName), u"type");
  EXPECT_EQ(FindCommand(u"nosuch"), nullptr);
}

// The look-up searches a sorted index by halves: every name of a registry
// larger than a few levels of halving is found, whatever its case, names
// between them are not, and a registration after a look-up is seen.
TEST_F(COMMAND_REGISTRY_TEST, EveryRegisteredNameIsFoundAndNoOther) {
  std::vector<std::u16string> Registered;
  for (int I = 0; I < 40; ++I) Registered.push_back(u"cmd" + std::u16string(1, static_cast<char16_t>(u'a' + (I * 7) % 26)) +
                                                     std::u16string(1, static_cast<char16_t>(u'a' + I % 26)));
  for (size_t I = 0; I < Registered.size(); I += 2) Register(Registered[I].c_str());
  // This look-up has to stay between the two rounds: the odd-numbered names then arrive after the
  // index has already been searched.
  ASSERT_NE(FindCommand(Registered[0].c_str()), nullptr);
  for (size_t I = 1; I < Registered.size(); I += 2) Register(Registered[I].c_str());
  for (const std::u16string& Name : Registered) {
    std::u16string Upper = Name;
    // The shift is right for a to z only, which is all that the generated names contain.
    for (char16_t& C : Upper) C = static_cast<char16_t>(C - u'a' + u'A');
    const SHELL_COMMAND_ENTRY* Entry = FindCommand(Upper.c_str());
    ASSERT_NE(Entry, nullptr) << std::string(Name.begin(), Name.end());
    EXPECT_EQ(Text(Entry->CommandName), Name);
  }
  for (const CHAR16* Absent : {u"cmd", u"cmdaa0", u"a", u"zzzz", u""}) EXPECT_EQ(FindCommand(Absent), nullptr);
}

TEST_F(COMMAND_REGISTRY_TEST, ProfilesAreListedOnceInRegistrationOrder) {
  EXPECT_EQ(GetProfileString(), nullptr);
  Register(u"ls");
  Register(u"dh", u"Driver1");
  Register(u"connect", u"Driver1");
  Register(u"acpiview", u"acpiview");
  Register(u"comp", u"Debug1");
  Register(u"bcfg", u"Debug1");
  // The name "bcfg" is already taken, so this call adds nothing, and "Install1" must be missing
  // from the string below.
  Register(u"bcfg", u"Install1");
  Register(u"ping", u"network1");
  EXPECT_EQ(Text(GetProfileString()), u";Driver1;acpiview;Debug1;network1;");
}

TEST_F(COMMAND_REGISTRY_TEST, BuiltInAliasesMatchByAliasOrCommandText) {
  RegisterBuiltInAlias(u"ls", u"dir");
  // The command text comes first and the alias second. Matching takes the whole text, so "cd .."
  // is found while its beginning "cd" is not.
  RegisterBuiltInAlias(u"cd ..", u"cd..");
  EXPECT_TRUE(IsOnBuiltInAliasList(u"dir"));
  EXPECT_TRUE(IsOnBuiltInAliasList(u"LS"));
  EXPECT_TRUE(IsOnBuiltInAliasList(u"cd .."));
  EXPECT_FALSE(IsOnBuiltInAliasList(u"cd"));
}

EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL gDynamicCommand = {u"hello", nullptr, nullptr};

TEST_F(COMMAND_REGISTRY_TEST, DynamicCommandsCountAsRegistered) {
  EFI_HANDLE Handle = nullptr;
  // A null Handle asks the firmware for a new one, which the uninstall below needs; hence the
  // assertion.
  ASSERT_EQ(gBS->InstallProtocolInterface(&Handle, &EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                          &gDynamicCommand),
            EFI_SUCCESS);
  EXPECT_TRUE(IsCommandRegistered(u"HELLO"));
  EXPECT_EQ(FindDynamicCommand(u"hello"), &gDynamicCommand);
  EXPECT_FALSE(IsCommandRegistered(u"goodbye"));
  EXPECT_EQ(gBS->UninstallProtocolInterface(Handle, &EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL::GUID, &gDynamicCommand),
            EFI_SUCCESS);
}

}  // namespace
