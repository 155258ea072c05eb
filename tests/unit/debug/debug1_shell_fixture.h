// A firmware with the shell's protocols up and the debug1 library
// registered, so that a test runs whole command lines of the library in the
// test process and reads the console afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/hii/string_package.h"
#include "platform/runtime/firmware.h"
#include "shell/commands/debug/debug1_library.h"
#include "shell/core/buffers_to_free.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/environment.h"
#include "shell/core/execute.h"
#include "shell/core/file_handle_paths.h"
#include "shell/core/shell_parameters.h"
#include "shell/core/shell_protocol.h"
#include "shell/lib/bind_command_library.h"
#include "shell/lib/library_state.h"
#include "shell/lib/map_list.h"

class DEBUG1_SHELL_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    ASSERT_EQ(BS()->InstallProtocolInterface(&Image, &IMAGE_MARK_GUID, EFI_NATIVE_INTERFACE, &Mark), EFI_SUCCESS);
    AcceptLiveState();
    gImageHandle = Image;
    ResetShellCoreState();
    InitializeShellLibrary();
    ASSERT_EQ(AddShellCoreStrings(&gShellCore.ShellHiiHandle), EFI_SUCCESS);
    ASSERT_EQ(InitializeEnvironment(), EFI_SUCCESS);
    ASSERT_EQ(LocateUnicodeCollation(), EFI_SUCCESS);
    ASSERT_EQ(InstallShellParameters(nullptr, 0), EFI_SUCCESS);
    ASSERT_EQ(InstallShellProtocol(), EFI_SUCCESS);
    ASSERT_EQ(BindCommandLibrary(), EFI_SUCCESS);
    ASSERT_EQ(ConstructCommandLibrary(DEBUG1_COMMAND_LIBRARY), EFI_SUCCESS);
  }

  void TearDown() override {
    DestructCommandLibrary(DEBUG1_COMMAND_LIBRARY);
    FreeCommandRegistry();
    UninstallShellParameters();
    UninstallShellProtocol();
    ReleaseBuffersToFree(&gShellCore.BuffersToFree);
    FreeMappings();
    FreeHandlePaths();
    FreeEnvironment();
    RemoveStringPackages(gShellCore.ShellHiiHandle);
    gShellCore.ShellHiiHandle = nullptr;
    gEfiShellProtocol = nullptr;
    gEfiShellParametersProtocol = nullptr;
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    FIRMWARE_TEST::TearDown();
  }

  // Runs Line as typed at the prompt; the result is the command's status,
  // and Output what it printed.
  UINT64 Run(const CHAR16* Line, std::string* Output = nullptr) {
    const size_t Before = Transcript().size();
    UINT64 Status = 0;
    EXPECT_EQ(RunCommandLine(Line, &Status), EFI_SUCCESS);
    if (Output != nullptr) *Output = Transcript().substr(Before);
    return Status;
  }

  static constexpr EFI_GUID IMAGE_MARK_GUID = {
      0x5a3c0e3b, 0x1d0b, 0x4a9e, {0x9b, 0x61, 0x0c, 0x2d, 0x51, 0x7e, 0xd1, 0x01}};
  EFI_HANDLE Image = nullptr;
  int Mark = 0;
};
