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
  void Register(const CHAR16* Name, const CHAR16* Profile = u"") {
    RegisterCommand(Name, Handler, ManFile, 0, Profile, TRUE, nullptr, 1);
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> Result;
    const LIST_ENTRY* Head = GetCommandList();
    for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
      Result.push_back(BASE_CR(Link, SHELL_COMMAND_ENTRY, Link)->CommandName);
    }
    return Result;
  }
};

TEST_F(COMMAND_REGISTRY_TEST, KeepsOneEntryPerNameSortedWithoutRegardToCase) {
  for (const CHAR16* Name : {u"type", u"echo", u"Alias", u"Echo", u"cls", u"ECHO", u"b"}) Register(Name);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Alias", u"b", u"cls", u"echo", u"type"}));
  ASSERT_NE(FindCommand(u"TYPE"), nullptr);
  EXPECT_EQ(Text(FindCommand(u"TYPE")->CommandName), u"type");
  EXPECT_EQ(FindCommand(u"nosuch"), nullptr);
}

TEST_F(COMMAND_REGISTRY_TEST, ProfilesAreListedOnceInRegistrationOrder) {
  EXPECT_EQ(GetProfileString(), nullptr);
  Register(u"ls");
  Register(u"dh", u"Driver1");
  Register(u"connect", u"Driver1");
  Register(u"acpiview", u"acpiview");
  Register(u"comp", u"Debug1");
  Register(u"bcfg", u"Debug1");
  Register(u"bcfg", u"Install1");
  Register(u"ping", u"network1");
  EXPECT_EQ(Text(GetProfileString()), u";Driver1;acpiview;Debug1;network1;");
}

TEST_F(COMMAND_REGISTRY_TEST, BuiltInAliasesMatchByAliasOrCommandText) {
  RegisterBuiltInAlias(u"ls", u"dir");
  RegisterBuiltInAlias(u"cd ..", u"cd..");
  EXPECT_TRUE(IsOnBuiltInAliasList(u"dir"));
  EXPECT_TRUE(IsOnBuiltInAliasList(u"LS"));
  EXPECT_TRUE(IsOnBuiltInAliasList(u"cd .."));
  EXPECT_FALSE(IsOnBuiltInAliasList(u"cd"));
}

EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL gDynamicCommand = {u"hello", nullptr, nullptr};

TEST_F(COMMAND_REGISTRY_TEST, DynamicCommandsCountAsRegistered) {
  EFI_HANDLE Handle = nullptr;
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
