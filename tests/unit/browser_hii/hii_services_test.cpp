// Where the HII services come from when a driver asks for them: the firmware's
// own when its database takes forms, ours in its place otherwise.
#include "browser/hii/hii_services.h"

#include <gtest/gtest.h>

#include "browser/hii/config_routing.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/runtime/pool.h"

namespace {

// A database that refuses forms packages, as U-Boot's does. Its other slots,
// and every slot of its string service, are empty: calling one crashes the test.
EFI_STATUS EFIAPI RefuseEveryList(const EFI_HII_DATABASE_PROTOCOL*, const EFI_HII_PACKAGE_LIST_HEADER*, EFI_HANDLE,
                                  EFI_HII_HANDLE*) {
  // Refuses whatever the list holds, so ProvideHiiServices finds a database that is there but
  // takes no forms.
  return EFI_INVALID_PARAMETER;
}

// Remembers the host's HII services, lets a test swap or remove them, and puts them back
// afterwards. The tests share these services, so each one that changes them must end with the
// restore.
class HII_SERVICES_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    ASSERT_EQ(BS()->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &HostDatabase), EFI_SUCCESS);
    ASSERT_EQ(BS()->LocateProtocol(&EFI_HII_STRING_PROTOCOL::GUID, nullptr, &HostString), EFI_SUCCESS);
    // There is room for one handle only, so this also needs the host to have a single HII
    // database.
    UINTN Size = sizeof(HostHandle);
    ASSERT_EQ(BS()->LocateHandle(ByProtocol, &EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &Size, &HostHandle),
              EFI_SUCCESS);
    RefusingDatabase.NewPackageList = RefuseEveryList;
  }

  // Gives the interface that a driver would get now, or null if there is none.
  template <typename PROTOCOL>
  VOID* Located() {
    VOID* Interface = nullptr;
    return EFI_ERROR(BS()->LocateProtocol(&PROTOCOL::GUID, nullptr, &Interface)) ? nullptr : Interface;
  }

  // The handle that carries Guid now (the first one).
  EFI_HANDLE HandleOf(const EFI_GUID& Guid) {
    EFI_HANDLE Handle = nullptr;
    UINTN Size = sizeof(Handle);
    return EFI_ERROR(BS()->LocateHandle(ByProtocol, &Guid, nullptr, &Size, &Handle)) ? nullptr : Handle;
  }

  // Checks that Made serves, forms included, then puts the host's services
  // back where they were and frees Made.
  void CheckOursServeThenRestore(HII_DATABASE* Made, bool Replaced) {
    // Made is set only when our services were installed. Null would mean that the firmware's own
    // were kept.
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Located<EFI_HII_DATABASE_PROTOCOL>(), Made->DatabaseProtocol());
    EXPECT_EQ(Located<EFI_HII_STRING_PROTOCOL>(), Made->StringProtocol());
    EXPECT_EQ(Located<EFI_HII_CONFIG_ROUTING_PROTOCOL>(), &gHiiConfigRouting);
    // Checks both ways: a replacement must sit on the host's handle, and a fresh install must sit
    // on another.
    EXPECT_EQ(HandleOf(EFI_HII_DATABASE_PROTOCOL::GUID) == HostHandle, Replaced)
        << "a replacement takes the firmware's own handle";
    // The smallest list with forms: 16 GUID bytes, the length 28, an empty forms package and the
    // end package. 16 + 4 + 4 + 4 makes the 28.
    const UINT8 FormsList[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 28, 0, 0, 0,
                               4, 0, 0, EFI_HII_PACKAGE_FORMS, 4, 0, 0, EFI_HII_PACKAGE_END};
    EFI_HII_HANDLE Handle = nullptr;
    EXPECT_EQ(Made->NewPackageList(reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(FormsList), nullptr, &Handle),
              EFI_SUCCESS);
    EXPECT_EQ(Made->RemovePackageList(Handle), EFI_SUCCESS);

    // Both handles are looked up before anything is changed, since they are found by the protocols
    // that the steps below take away.
    EFI_HANDLE Ours = HandleOf(EFI_HII_DATABASE_PROTOCOL::GUID);
    EFI_HANDLE Routing = HandleOf(EFI_HII_CONFIG_ROUTING_PROTOCOL::GUID);
    if (Replaced) {
      // Reinstalling swaps the interface in place, so the protocol stays on the handle it already
      // had.
      ASSERT_EQ(BS()->ReinstallProtocolInterface(Ours, &EFI_HII_DATABASE_PROTOCOL::GUID, Made->DatabaseProtocol(),
                                                 HostDatabase),
                EFI_SUCCESS);
      ASSERT_EQ(BS()->ReinstallProtocolInterface(Ours, &EFI_HII_STRING_PROTOCOL::GUID, Made->StringProtocol(),
                                                 HostString),
                EFI_SUCCESS);
    } else {
      // Here our protocols have a handle of their own. They come off it first, and then the host's
      // go back on HostHandle, so two databases are never installed at once.
      ASSERT_EQ(BS()->UninstallMultipleProtocolInterfaces(Ours, &EFI_HII_DATABASE_PROTOCOL::GUID,
                                                          Made->DatabaseProtocol(), &EFI_HII_STRING_PROTOCOL::GUID,
                                                          Made->StringProtocol(), nullptr),
                EFI_SUCCESS);
      ASSERT_EQ(BS()->InstallMultipleProtocolInterfaces(&HostHandle, &EFI_HII_DATABASE_PROTOCOL::GUID, HostDatabase,
                                                        &EFI_HII_STRING_PROTOCOL::GUID, HostString, nullptr),
                EFI_SUCCESS);
    }
    // Moves routing back only if it ended up on another handle. When it stayed on HostHandle there
    // is nothing to undo.
    if (Routing != HostHandle) {
      ASSERT_EQ(
          BS()->UninstallProtocolInterface(Routing, &EFI_HII_CONFIG_ROUTING_PROTOCOL::GUID, &gHiiConfigRouting),
          EFI_SUCCESS);
      ASSERT_EQ(BS()->InstallProtocolInterface(&HostHandle, &EFI_HII_CONFIG_ROUTING_PROTOCOL::GUID,
                                               EFI_NATIVE_INTERFACE, &gHiiConfigRouting),
                EFI_SUCCESS);
    }
    // Must come last, because the protocols that were installed point into Made.
    PoolDelete(Made);
  }

  VOID* HostDatabase = nullptr;
  VOID* HostString = nullptr;
  EFI_HANDLE HostHandle = nullptr;
  // Members and not locals of a test, because the protocol database holds their addresses until
  // the restore. Slots that are not set stay null.
  EFI_HII_DATABASE_PROTOCOL RefusingDatabase = {};
  EFI_HII_STRING_PROTOCOL UntouchableStrings = {};
};

TEST_F(HII_SERVICES_TEST, FirmwareDatabaseThatTakesFormsIsKept) {
  HII_DATABASE* Made = nullptr;
  ASSERT_EQ(ProvideHiiServices(&Made), EFI_SUCCESS);
  // Made stays null when nothing had to be created, so there is nothing to restore or free.
  EXPECT_EQ(Made, nullptr);
  EXPECT_EQ(Located<EFI_HII_DATABASE_PROTOCOL>(), HostDatabase);
}

TEST_F(HII_SERVICES_TEST, RefusingDatabaseIsReplacedOnItsOwnHandle) {
  // Swaps in the refusing database on the host's handle, followed by the empty string service.
  // Routing is removed as well, so ProvideHiiServices has to supply all three.
  ASSERT_EQ(BS()->ReinstallProtocolInterface(HostHandle, &EFI_HII_DATABASE_PROTOCOL::GUID, HostDatabase,
                                             &RefusingDatabase),
            EFI_SUCCESS);
  ASSERT_EQ(BS()->ReinstallProtocolInterface(HostHandle, &EFI_HII_STRING_PROTOCOL::GUID, HostString,
                                             &UntouchableStrings),
            EFI_SUCCESS);
  ASSERT_EQ(BS()->UninstallProtocolInterface(HostHandle, &EFI_HII_CONFIG_ROUTING_PROTOCOL::GUID, &gHiiConfigRouting),
            EFI_SUCCESS);
  HII_DATABASE* Made = nullptr;
  ASSERT_EQ(ProvideHiiServices(&Made), EFI_SUCCESS);
  CheckOursServeThenRestore(Made, true);
}

TEST_F(HII_SERVICES_TEST, MissingDatabaseIsInstalled) {
  // Routing stays, and with it the firmware's handle.
  ASSERT_EQ(BS()->UninstallMultipleProtocolInterfaces(HostHandle, &EFI_HII_DATABASE_PROTOCOL::GUID, HostDatabase,
                                                      &EFI_HII_STRING_PROTOCOL::GUID, HostString, nullptr),
            EFI_SUCCESS);
  HII_DATABASE* Made = nullptr;
  ASSERT_EQ(ProvideHiiServices(&Made), EFI_SUCCESS);
  // False, because with no database to replace ours goes on a handle of its own.
  CheckOursServeThenRestore(Made, false);
}

}  // namespace
