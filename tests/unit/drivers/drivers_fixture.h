// The fixture of the driver-model support: the host firmware with the shell
// library's services located, and the handle-number table and protocol-name
// package forgotten after each test so that no test sees another's numbers.
#pragma once

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/str16.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/library_state.h"
#include "shell/lib/protocol_names.h"

inline std::string Narrow(const CHAR16* Text) {
  return Text == nullptr ? "(null)" : std::string(Text, Text + StrLen(Text));
}

class DRIVERS_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    InitializeShellLibrary();
  }
  void TearDown() override {
    FreeProtocolNames();
    FreeHandleNumbers();
    gHiiString = nullptr;
    gHiiDatabase = nullptr;
    gHiiFont = nullptr;
    gUnicodeCollation = nullptr;
    FIRMWARE_TEST::TearDown();
  }

  // A new handle carrying one protocol of its own (the interface is the
  // fixture's marker); nullptr on failure.
  EFI_HANDLE NewHandle(const EFI_GUID& Protocol) {
    EFI_HANDLE Handle = nullptr;
    if (EFI_ERROR(BS()->InstallProtocolInterface(&Handle, &Protocol, EFI_NATIVE_INTERFACE, &Marker))) return nullptr;
    return Handle;
  }
  void RemoveHandle(EFI_HANDLE Handle, const EFI_GUID& Protocol) {
    ASSERT_EQ(BS()->UninstallProtocolInterface(Handle, &Protocol, &Marker), EFI_SUCCESS);
  }

  int Marker = 0;
};

// A protocol no table names, for handles of the tests' own.
constexpr EFI_GUID TEST_PROTOCOL_GUID = {0x5d1c2a40, 0x7b3e, 0x4f11, {0x8a, 0x26, 0x61, 0x0e, 0x93, 0xc4, 0x2b, 0x75}};
