// The relationships derived from open records, on a small tree of the test's
// own: a root with two bus drivers that both claim one child, a device
// driver on that child, and a second child nobody manages.
#include "shell/lib/driver_relations.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/hii/best_language.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "shell/lib/driver_names.h"
#include "tests/unit/drivers/drivers_fixture.h"

namespace {

// Differs from TEST_PROTOCOL_GUID in one digit of the first field, ending in 41 instead of 40.
// Root needs a second protocol because UEFI lets one agent at a time hold an interface BY_DRIVER,
// and here two bus drivers manage Root at once.
constexpr EFI_GUID SECOND_PROTOCOL_GUID = {0x5d1c2a41, 0x7b3e, 0x4f11, {0x8a, 0x26, 0x61, 0x0e, 0x93, 0xc4, 0x2b, 0x75}};

// The same bytes go on Root, Shared and Lone, so the path contents cannot tell those handles
// apart; the tests compare handles instead.
const UINT8 DEVICE_PATH[] = {HARDWARE_DEVICE_PATH, 1, 6, 0, 0, 3, END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE,
                             4, 0};

// Answers by the first letter of the language: 'f' gives the French text, anything else the
// English one. The results are literals behind a const_cast, so nobody may write to them or free
// them.
EFI_STATUS EFIAPI NameVersion2(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8* Language, CHAR16** Name) {
  *Name = const_cast<CHAR16*>(Language[0] == 'f' ? u"Pilote de bus" : u"Bus Driver");
  return EFI_SUCCESS;
}
// The texts differ from NameVersion2's, so a result also shows which of the two name protocols was
// asked.
EFI_STATUS EFIAPI NameVersion1(EFI_COMPONENT_NAME_PROTOCOL*, const CHAR8* Language, CHAR16** Name) {
  *Name = const_cast<CHAR16*>(Language[0] == 'f' ? u"Pilote" : u"Device Driver");
  return EFI_SUCCESS;
}

// Handles and opens are made through Install and Open, which journal them so that TearDown can
// undo the tree without knowing its shape.
class DRIVER_RELATIONS : public DRIVERS_TEST {
 protected:
  // The base class goes first because BS() is used right after it. The expected lists in the tests
  // are compared in order and name the handles in the order they are made here: Bus before
  // OtherBus, Shared before Lone.
  void SetUp() override {
    DRIVERS_TEST::SetUp();
    Root = Install(nullptr, TEST_PROTOCOL_GUID, &Marker);
    Install(Root, SECOND_PROTOCOL_GUID, &Marker);
    Install(Root, EFI_DEVICE_PATH_PROTOCOL::GUID, const_cast<UINT8*>(DEVICE_PATH));
    Bus = Install(nullptr, EFI_DRIVER_BINDING_PROTOCOL::GUID, &Binding);
    Install(Bus, EFI_COMPONENT_NAME2_PROTOCOL::GUID, &Name2);
    OtherBus = Install(nullptr, EFI_DRIVER_BINDING_PROTOCOL::GUID, &OtherBinding);
    Device = Install(nullptr, EFI_DRIVER_BINDING_PROTOCOL::GUID, &DeviceBinding);
    Install(Device, EFI_COMPONENT_NAME_PROTOCOL::GUID, &Name1);
    Shared = Install(nullptr, TEST_PROTOCOL_GUID, &Marker);
    Install(Shared, EFI_DEVICE_PATH_PROTOCOL::GUID, const_cast<UINT8*>(DEVICE_PATH));
    Lone = Install(nullptr, EFI_DEVICE_PATH_PROTOCOL::GUID, const_cast<UINT8*>(DEVICE_PATH));

    // A bus driver holds its controller BY_DRIVER with the controller itself as the last handle,
    // then opens the same protocol BY_CHILD_CONTROLLER once per child, naming the child there.
    // These records are the sole link between Root and its children.
    Open(Root, TEST_PROTOCOL_GUID, Bus, Root, EFI_OPEN_PROTOCOL_BY_DRIVER);
    Open(Root, TEST_PROTOCOL_GUID, Bus, Shared, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
    Open(Root, TEST_PROTOCOL_GUID, Bus, Lone, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
    Open(Root, SECOND_PROTOCOL_GUID, OtherBus, Root, EFI_OPEN_PROTOCOL_BY_DRIVER);
    Open(Root, SECOND_PROTOCOL_GUID, OtherBus, Shared, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
    // EXCLUSIVE is added to BY_DRIVER so that a managing driver must be recognised by its bit; a
    // comparison of the whole attribute value with BY_DRIVER would miss Device.
    Open(Shared, TEST_PROTOCOL_GUID, Device, Shared, EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE);
  }
  void TearDown() override {
    // Opens are closed before any interface is removed: uninstalling one still held BY_DRIVER
    // makes the firmware try to disconnect the driver, and these bindings have no Stop function to
    // call.
    for (auto It = Opens.rbegin(); It != Opens.rend(); ++It) {
      EXPECT_EQ(BS()->CloseProtocol(It->Handle, It->Protocol, It->Agent, It->Controller), EFI_SUCCESS);
    }
    for (auto It = Installed.rbegin(); It != Installed.rend(); ++It) {
      EXPECT_EQ(BS()->UninstallProtocolInterface(It->Handle, It->Protocol, It->Interface), EFI_SUCCESS);
    }
    DRIVERS_TEST::TearDown();
  }

  // A null Handle makes a new handle, which the firmware writes into the local copy and which is
  // returned; an existing one gains another protocol. The journal keeps the address of Protocol,
  // so the GUID must outlive the fixture.
  EFI_HANDLE Install(EFI_HANDLE Handle, const EFI_GUID& Protocol, void* Interface) {
    EXPECT_EQ(BS()->InstallProtocolInterface(&Handle, &Protocol, EFI_NATIVE_INTERFACE, Interface), EFI_SUCCESS);
    Installed.push_back({Handle, &Protocol, Interface});
    return Handle;
  }
  void Open(EFI_HANDLE Handle, const EFI_GUID& Protocol, EFI_HANDLE Agent, EFI_HANDLE Controller, UINT32 How) {
    VOID* Interface = nullptr;
    // A failed ASSERT leaves just this helper, so an open that did not succeed is not journalled
    // and TearDown does not try to close it.
    ASSERT_EQ(BS()->OpenProtocol(Handle, &Protocol, &Interface, Agent, Controller, How), EFI_SUCCESS);
    Opens.push_back({Handle, &Protocol, Agent, Controller});
  }
  // Count and Handles start empty, so a query that fails without touching them yields an empty
  // vector, which is what the NOT_FOUND and INVALID_PARAMETER cases compare with.
  std::vector<EFI_HANDLE> Related(EFI_HANDLE Driver, EFI_HANDLE Controller, UINTN Mask, EFI_STATUS Expected) {
    UINTN Count = 0;
    EFI_HANDLE* Handles = nullptr;
    EXPECT_EQ(GetRelatedHandles(Driver, Controller, Mask, &Count, &Handles), Expected);
    std::vector<EFI_HANDLE> Result(Handles, Handles + Count);
    if (Handles != nullptr) {
      // The list has one entry more than Count says, a closing null.
      EXPECT_EQ(Handles[Count], nullptr);
    }
    FreePool(Handles);
    return Result;
  }

  // The interface pointer is kept because uninstalling needs the same pointer that was installed.
  struct INSTALLED {
    EFI_HANDLE Handle;
    const EFI_GUID* Protocol;
    void* Interface;
  };
  // These four values identify an open to CloseProtocol; the attributes are not needed for that.
  struct OPENED {
    EFI_HANDLE Handle;
    const EFI_GUID* Protocol;
    EFI_HANDLE Agent;
    EFI_HANDLE Controller;
  };
  std::vector<INSTALLED> Installed;
  std::vector<OPENED> Opens;
  // The bindings are all null and serve as interfaces to be found, so nothing in these tests may
  // connect or start a driver.
  EFI_DRIVER_BINDING_PROTOCOL Binding = {}, OtherBinding = {}, DeviceBinding = {};
  // The newer protocol lists RFC 4646 tags separated by semicolons; the older one below runs
  // three-letter ISO 639-2 codes together, so "engfra" is eng and fra.
  EFI_COMPONENT_NAME2_PROTOCOL Name2 = {NameVersion2, nullptr, "en-US;fr-FR"};
  EFI_COMPONENT_NAME_PROTOCOL Name1 = {NameVersion1, nullptr, "engfra"};
  EFI_HANDLE Root = nullptr, Bus = nullptr, OtherBus = nullptr, Device = nullptr, Shared = nullptr, Lone = nullptr;
};

using HANDLES = std::vector<EFI_HANDLE>;

TEST_F(DRIVER_RELATIONS, DriversControllersParentsAndChildren) {
  EXPECT_EQ(Related(nullptr, Root, REL_DRIVER_BINDING | REL_DEVICE_DRIVER, EFI_SUCCESS), (HANDLES{Bus, OtherBus}));
  EXPECT_EQ(Related(nullptr, Shared, REL_DRIVER_BINDING | REL_DEVICE_DRIVER, EFI_SUCCESS), (HANDLES{Device}));
  // Both bus drivers opened Root on behalf of Shared, yet the parent is expected once.
  EXPECT_EQ(Related(nullptr, Shared, REL_PARENT, EFI_SUCCESS), (HANDLES{Root}));
  EXPECT_EQ(Related(nullptr, Root, REL_PARENT, EFI_NOT_FOUND), HANDLES{});
  // All bits of the mask must be present: for Bus, Lone is REL_CHILD | REL_DEVICE, as checked
  // below, and shares REL_DEVICE with this mask, but it is not listed.
  EXPECT_EQ(Related(Bus, nullptr, REL_CONTROLLER | REL_DEVICE, EFI_SUCCESS), (HANDLES{Root}));
  EXPECT_EQ(Related(Bus, Root, REL_CHILD | REL_DEVICE, EFI_SUCCESS), (HANDLES{Shared, Lone}));
  EXPECT_EQ(Related(OtherBus, Root, REL_CHILD | REL_DEVICE, EFI_SUCCESS), (HANDLES{Shared}));
  EXPECT_EQ(Related(Device, nullptr, REL_CONTROLLER | REL_DEVICE, EFI_SUCCESS), (HANDLES{Shared}));
  // Device manages Shared but opened nothing BY_CHILD_CONTROLLER, so it has no children there.
  EXPECT_EQ(Related(Device, Shared, REL_CHILD | REL_DEVICE, EFI_NOT_FOUND), HANDLES{});
  // Children are only known per driver: asked without one, nothing is classified.
  EXPECT_EQ(Related(nullptr, Root, REL_CHILD, EFI_INVALID_PARAMETER), HANDLES{});

  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  UINTN* Masks = nullptr;
  // Handles and Masks are parallel arrays, Masks[I] describing Handles[I], and are freed
  // separately.
  ASSERT_EQ(ClassifyHandles(Bus, nullptr, &Count, &Handles, &Masks), EFI_SUCCESS);
  for (UINTN I = 0; I < Count; ++I) {
    if (Handles[I] == Bus) {
      // Bus counts as a bus driver as well as a device driver because of its child opens. The
      // masks are compared whole, so a surplus bit fails too.
      EXPECT_EQ(Masks[I], REL_DRIVER_BINDING | REL_COMPONENT_NAME | REL_DEVICE_DRIVER | REL_BUS_DRIVER);
    }
    if (Handles[I] == Root) {
      EXPECT_EQ(Masks[I], REL_CONTROLLER | REL_DEVICE);
    }
    if (Handles[I] == Lone) {
      EXPECT_EQ(Masks[I], REL_CHILD | REL_DEVICE);
    }
  }
  FreePool(Handles);
  FreePool(Masks);
}

TEST_F(DRIVER_RELATIONS, ChildrenOfAllManagingDriversEachOnce) {
  UINTN Count = 99;
  EFI_HANDLE* Children = nullptr;
  ASSERT_EQ(GetChildHandles(Root, &Count, &Children), EFI_SUCCESS);
  // The three child opens on Root, two from Bus and one from OtherBus, come down to two handles
  // because both drivers name Shared.
  EXPECT_EQ(HANDLES(Children, Children + Count), (HANDLES{Shared, Lone}));
  FreePool(Children);

  // Managed but without children: success, nothing handed out.
  ASSERT_EQ(GetChildHandles(Shared, &Count, &Children), EFI_SUCCESS);
  // Count still held 2 and Children the freed list, so both must be overwritten even when there is
  // nothing to return.
  EXPECT_EQ(Count, 0u);
  EXPECT_EQ(Children, nullptr);

  EXPECT_EQ(GetChildHandles(Lone, &Count, &Children), EFI_NOT_FOUND);
  EXPECT_EQ(Children, nullptr);
}

TEST_F(DRIVER_RELATIONS, HandleListsEndWithNull) {
  EFI_HANDLE* List = GetHandleList(&EFI_COMPONENT_NAME_PROTOCOL::GUID);
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List[0], Device);
  EXPECT_EQ(List[1], nullptr);
  FreePool(List);
  List = GetHandleList(&SECOND_PROTOCOL_GUID);
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List[0], Root);
  EXPECT_EQ(List[1], nullptr);
  FreePool(List);
  EXPECT_TRUE(HandleHasProtocol(Root, SECOND_PROTOCOL_GUID));
  EXPECT_FALSE(HandleHasProtocol(Lone, SECOND_PROTOCOL_GUID));
}

TEST_F(DRIVER_RELATIONS, DriverNamesFollowTheLanguageRules) {
  struct CASE {
    EFI_HANDLE* Driver;
    const CHAR8* Language;
    const char* Name;
  };
  // "fr" finds "fr-FR" in the Bus list. "de-DE" and a null language find nothing and fall back to
  // its first entry, "en-US", whose 'e' makes the stub answer "Bus Driver".
  const CASE Cases[] = {
      {&Bus, "fr-FR", "Pilote de bus"},
      {&Bus, "fr", "Pilote de bus"},
      {&Bus, "de-DE", "Bus Driver"},
      {&Bus, nullptr, "Bus Driver"},
      {&Device, "fra", "Pilote"},
      {&Device, "en-us", "Device Driver"},  // no ISO 639-2 code: the driver's first language
  };
  for (const CASE& Case : Cases) {
    CHAR16* Name = nullptr;
    ASSERT_EQ(LookupDriverName(*Case.Driver, Case.Language, &Name), EFI_SUCCESS);
    EXPECT_EQ(Narrow(Name), Case.Name) << (Case.Language == nullptr ? "(none)" : Case.Language);
    // The stubs hand out literals, so the name freed here has to be a copy.
    FreePool(Name);
  }
  CHAR16* Name = nullptr;
  // OtherBus has a driver binding but no name protocol, hence NOT_FOUND. Bus carries no loaded
  // image, so asking for an image name is UNSUPPORTED.
  EXPECT_EQ(LookupDriverName(OtherBus, "en-US", &Name), EFI_NOT_FOUND);
  EXPECT_EQ(LookupImageName(nullptr, &Name), EFI_INVALID_PARAMETER);
  EXPECT_EQ(LookupImageName(Bus, &Name), EFI_UNSUPPORTED);
}

using BEST_LANGUAGE = DRIVERS_TEST;

TEST_F(BEST_LANGUAGE, LookupTruncatesTagsAndIsoCodesMatchWhole) {
  struct CASE {
    const CHAR8* Supported;
    LANGUAGE_LIST Kind;
    const CHAR8* Wanted;
    const char* Match;
  };
  // RFC 4646 requests lose subtags from the right until something matches: "fr-CA-x-y" ends at
  // "fr", and "fr-CA" shortened to "fr" then accepts "fr-FR". A prefix must end at a subtag
  // boundary, so "fr" does not take "fra-FR" nor "e" "en-US". ISO codes are compared in whole
  // threes, so the leftover "fr" in "engfr" matches nothing.
  const CASE Cases[] = {
      {"en-US;fr-FR", LANGUAGE_LIST::RFC4646, "fr-FR", "fr-FR"},
      {"en-US;fr-FR", LANGUAGE_LIST::RFC4646, "FR-fr", "fr-FR"},
      {"en;fr", LANGUAGE_LIST::RFC4646, "fr-CA", "fr"},
      {"en-US;fr", LANGUAGE_LIST::RFC4646, "fr-CA-x-y", "fr"},
      {"en-US;fr-FR", LANGUAGE_LIST::RFC4646, "fr", "fr-FR"},
      {"en-US;fr-FR", LANGUAGE_LIST::RFC4646, "fr-CA", "fr-FR"},
      {"en-US;fra-FR", LANGUAGE_LIST::RFC4646, "fr", nullptr},
      {"en-US", LANGUAGE_LIST::RFC4646, "e", nullptr},
      {"", LANGUAGE_LIST::RFC4646, "en", nullptr},
      {"engfra", LANGUAGE_LIST::ISO639, "fra", "fra"},
      {"engfra", LANGUAGE_LIST::ISO639, "FRA", "fra"},
      {"engfra", LANGUAGE_LIST::ISO639, "fr", nullptr},
      {"engfr", LANGUAGE_LIST::ISO639, "fr", nullptr},
  };
  for (const CASE& Case : Cases) {
    CHAR8* Match = MatchLanguage(Case.Supported, Case.Kind, Case.Wanted);
    // The result has the list's spelling, not the caller's: "FR-fr" returns "fr-FR". EXPECT_STREQ
    // treats two null pointers as equal, which covers the cases without a match.
    EXPECT_STREQ(Match, Case.Match) << Case.Supported << " / " << Case.Wanted;
    FreePool(Match);
  }
}

}  // namespace
