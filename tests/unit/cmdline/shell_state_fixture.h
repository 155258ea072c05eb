// A firmware with the pieces of shell state the command-line code reads: the
// command registry (with a few commands), the environment mirror and the alias
// store, all emptied again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/global_variable.h"
#include "shell/core/environment.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/library_state.h"
#include "tests/unit/cmdline/test_text.h"

// The shell protocol's GetEnv over the environment store, for fake shell
// protocols: the text stays valid as the real one's does.
inline const CHAR16* EFIAPI StoreGetEnv(const CHAR16* Name) {
  static std::map<std::u16string, std::u16string> Handed;
  CHAR16* Value = GetEnv(Name);
  if (Value == nullptr) return nullptr;
  const CHAR16* Kept = Handed[Name].assign(Value).c_str();
  FreePool(Value);
  return Kept;
}

class SHELL_STATE_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    hostfw::FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
    ASSERT_EQ(InitializeEnvironment(), EFI_SUCCESS);
  }
  void TearDown() override {
    FreeEnvironment();
    FreeCommandRegistry();
    // The located protocols die with this firmware.
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    hostfw::FIRMWARE_TEST::TearDown();
  }

  static SHELL_STATUS Succeed(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return SHELL_SUCCESS; }
  static const CHAR16* ManFile() { return u"ShellCommands"; }
  void Register(const CHAR16* Name, BOOLEAN CanAffectLastError = TRUE,
                SHELL_COMMAND_HANDLER Handler = &SHELL_STATE_TEST::Succeed) {
    RegisterCommand(Name, Handler, ManFile, 0, u"", CanAffectLastError, nullptr, 1);
  }

  // The raw store, behind the mirror's back.
  static void WriteStore(const CHAR16* Name, const void* Data, UINTN Size, UINT32 Attributes) {
    ASSERT_EQ(gRT->SetVariable(Name, &SHELL_VARIABLE_GUID, Attributes, Size, Data), EFI_SUCCESS);
  }
  static std::u16string Env(const CHAR16* Name) { return TakeText(GetEnv(Name)); }
};
