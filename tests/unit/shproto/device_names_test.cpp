// GetDeviceName: the component name of the driver that manages a device, the
// name a parent's driver gives a child, and the device-path text fallback.
#include "shell/core/device_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_binding.h"

namespace {

// Tests ShellGetDeviceName on a small driver-model setup: a driver, a controller it manages and a
// child it made from that controller. SetUp installs the protocols and then opens the controller's
// protocol for the driver and for the child, which leaves the records that link the three. The
// driver's name callback recognises the handles through gController and gChild and stores the
// language it was given in gLanguageAsked, which the tests read after each call.
std::string Text(const CHAR16* Name) { return Name == nullptr ? "(null)" : std::string(Name, Name + StrLen(Name)); }

// Has no functions behind it; it only gives the controller something that the driver can open.
constexpr EFI_GUID CONTROLLER_GUID = {0x0b7a1f20, 0x4c55, 0x4d7e, {0x9f, 0x13, 0x3a, 0x61, 0x08, 0xd2, 0x5e, 0x41}};

// Null makes the install in SetUp create a new handle, so both handles have to be null again
// before the next test.
EFI_HANDLE gController = nullptr;
EFI_HANDLE gChild = nullptr;
std::string gLanguageAsked;

EFI_STATUS EFIAPI DriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8*, CHAR16** Name) {
  *Name = const_cast<CHAR16*>(u"Sample Driver");
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE Controller, EFI_HANDLE Child,
                                 const CHAR8* Language, CHAR16** Name) {
  // Stored before any check, so the language is known even when the call is refused.
  gLanguageAsked = Language;
  if (Controller != gController) return EFI_UNSUPPORTED;
  *Name = const_cast<CHAR16*>(Child == nullptr ? u"Sample Controller" : u"Sample Child");
  return Child == nullptr || Child == gChild ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

class DEVICE_NAMES : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    // The supported languages, separated by semicolons. The first one is used when the caller
    // names none.
    ComponentName = {DriverName, ControllerName, "en-US;fr-FR"};
    ASSERT_EQ(BS()->InstallProtocolInterface(&Driver, &EFI_COMPONENT_NAME2_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                             &ComponentName),
              EFI_SUCCESS);
    // Only a driver of the driver model manages controllers.
    ASSERT_EQ(BS()->InstallProtocolInterface(&Driver, &EFI_DRIVER_BINDING_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                             &Binding),
              EFI_SUCCESS);
    ASSERT_EQ(BS()->InstallProtocolInterface(&gController, &CONTROLLER_GUID, EFI_NATIVE_INTERFACE, &Marker),
              EFI_SUCCESS);
    // A PCI node of six bytes, function 0 and device 3, then the end node. It is static because
    // the handle database keeps the pointer after SetUp returns.
    static constexpr UINT8 CHILD_PATH[] = {HARDWARE_DEVICE_PATH,           1, 6, 0, 0, 3, END_DEVICE_PATH_TYPE,
                                       END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0};
    ASSERT_EQ(BS()->InstallProtocolInterface(&gChild, &EFI_DEVICE_PATH_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                             const_cast<UINT8*>(CHILD_PATH)),
              EFI_SUCCESS);
    // The driver manages the controller and made the child from it.
    VOID* Interface = nullptr;
    // An open by the driver marks it as the manager of the controller.
    ASSERT_EQ(
        BS()->OpenProtocol(gController, &CONTROLLER_GUID, &Interface, Driver, gController, EFI_OPEN_PROTOCOL_BY_DRIVER),
        EFI_SUCCESS);
    // The same protocol opened with the child as the controller handle: this records the child as
    // made from gController.
    ASSERT_EQ(BS()->OpenProtocol(gController, &CONTROLLER_GUID, &Interface, Driver, gChild,
                                 EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER),
              EFI_SUCCESS);
  }
  // Undoes SetUp in reverse. The opens are closed first, because a protocol that a driver still
  // holds open cannot simply be uninstalled.
  void TearDown() override {
    (void)BS()->CloseProtocol(gController, &CONTROLLER_GUID, Driver, gChild);
    (void)BS()->CloseProtocol(gController, &CONTROLLER_GUID, Driver, gController);
    // The child's path is local to SetUp, so its address is read back from the handle;
    // uninstalling needs that exact pointer.
    EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
    if (!EFI_ERROR(BS()->HandleProtocol(gChild, &EFI_DEVICE_PATH_PROTOCOL::GUID, reinterpret_cast<VOID**>(&Path)))) {
      (void)BS()->UninstallProtocolInterface(gChild, &EFI_DEVICE_PATH_PROTOCOL::GUID, Path);
    }
    (void)BS()->UninstallProtocolInterface(gController, &CONTROLLER_GUID, &Marker);
    (void)BS()->UninstallProtocolInterface(Driver, &EFI_DRIVER_BINDING_PROTOCOL::GUID, &Binding);
    (void)BS()->UninstallProtocolInterface(Driver, &EFI_COMPONENT_NAME2_PROTOCOL::GUID, &ComponentName);
    gController = nullptr;
    gChild = nullptr;
    FIRMWARE_TEST::TearDown();
  }

  EFI_COMPONENT_NAME2_PROTOCOL ComponentName = {};
  EFI_DRIVER_BINDING_PROTOCOL Binding = {};
  EFI_HANDLE Driver = nullptr;
  int Marker = 0;
};

TEST_F(DEVICE_NAMES, TheManagingDriverNamesTheController) {
  CHAR16* Name = nullptr;
  ASSERT_EQ(ShellGetDeviceName(gController, EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME, const_cast<CHAR8*>("fr"), &Name),
            EFI_SUCCESS);
  EXPECT_EQ(Text(Name), "Sample Controller");
  // The short "fr" was matched to the driver's "fr-FR", and the driver is asked in its own
  // spelling.
  EXPECT_EQ(gLanguageAsked, "fr-FR");
  // The callback returned a literal, but the caller gets a pool copy and has to free it.
  FreePool(Name);
  // No driver manages the child itself: the parent's driver names it.
  ASSERT_EQ(ShellGetDeviceName(gChild, EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME, nullptr, &Name), EFI_SUCCESS);
  EXPECT_EQ(Text(Name), "Sample Child");
  // No language was given, so the first supported one is used.
  EXPECT_EQ(gLanguageAsked, "en-US");
  FreePool(Name);
}

TEST_F(DEVICE_NAMES, TheDevicePathTextIsTheFallbackAndArgumentsAreChecked) {
  CHAR16* Name = nullptr;
  ASSERT_EQ(ShellGetDeviceName(gChild, EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH, nullptr, &Name), EFI_SUCCESS);
  EXPECT_EQ(Text(Name), "Pci(0x3,0x0)");
  FreePool(Name);
  // The controller has no device path, and its component name is not tried because the flags don't
  // ask for it.
  EXPECT_EQ(ShellGetDeviceName(gController, EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH, nullptr, &Name), EFI_NOT_FOUND);
  // Flags of 0 select no source for a name, which counts as a bad argument and not as a name that
  // was not found.
  EXPECT_EQ(ShellGetDeviceName(gChild, 0, nullptr, &Name), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ShellGetDeviceName(nullptr, EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH, nullptr, &Name), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ShellGetDeviceName(gChild, EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH, nullptr, nullptr), EFI_INVALID_PARAMETER);
}

}  // namespace
