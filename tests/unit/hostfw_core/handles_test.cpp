/*
 * Exercises the host firmware's handle database: installing and finding protocols, opening them
 * for agents, connecting drivers, notifying of new installations and matching device paths. The
 * tests call the boot services directly and compare the status, the handles found and the recorded
 * opens. For the driver model, TEST_DRIVER acts as a small bus driver that writes each callback to
 * a log shared through the fixture, so the order of calls across drivers can be compared.
 * Interfaces are mostly addresses of test locals, which is why the tests uninstall them before
 * returning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfw/core/device_path_nodes.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/driver_binding.h"

namespace hostfw {
namespace {

// The three GUIDs differ in their first field alone.
constexpr EFI_GUID PROTOCOL_A = {0xa0a0a0a0, 0x1, 0x2, {0, 1, 2, 3, 4, 5, 6, 7}};
constexpr EFI_GUID PROTOCOL_B = {0xb0b0b0b0, 0x1, 0x2, {0, 1, 2, 3, 4, 5, 6, 7}};
constexpr EFI_GUID CHILD_PROTOCOL = {0xc0c0c0c0, 0x1, 0x2, {0, 1, 2, 3, 4, 5, 6, 7}};

// A bus driver in the UEFI driver model: it manages controllers carrying
// PROTOCOL_A (opened BY_DRIVER) and makes one child per controller.
struct TEST_DRIVER {
  // Must stay the first member: Of() casts the address of the binding straight to the address of
  // the driver.
  EFI_DRIVER_BINDING_PROTOCOL Binding;
  EFI_BOOT_SERVICES* BS;
  // Points to the fixture's log, which all drivers of a test share.
  std::vector<std::string>* Log;
  const char* Name;
  // Makes Stop fail before it releases anything, so the driver keeps its controller and child.
  bool FailStop = false;
  // The child made by Start, null while there is none. There is room for one, so a driver object
  // can manage one controller at a time.
  EFI_HANDLE Child = nullptr;
  // Only its address matters: it is the interface installed on the child and must be given again
  // to uninstall it.
  int ChildInterface = 0;

  static TEST_DRIVER* Of(EFI_DRIVER_BINDING_PROTOCOL* This) { return reinterpret_cast<TEST_DRIVER*>(This); }

  // Tests a controller by really opening it BY_DRIVER, so the firmware's own rules decide: a
  // missing protocol, another driver's hold or this driver's own earlier hold all come back as
  // errors.
  static EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller,
                                     EFI_DEVICE_PATH_PROTOCOL*) {
    TEST_DRIVER* D = Of(This);
    D->Log->push_back(std::string(D->Name) + ".Supported");
    void* Interface = nullptr;
    EFI_STATUS Status = D->BS->OpenProtocol(Controller, &PROTOCOL_A, &Interface, This->DriverBindingHandle, Controller,
                                            EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status)) return Status;
    (void)D->BS->CloseProtocol(Controller, &PROTOCOL_A, This->DriverBindingHandle, Controller);
    // The trial open was closed again above; otherwise the same open in Start would fail with
    // EFI_ALREADY_STARTED.
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller,
                                 EFI_DEVICE_PATH_PROTOCOL*) {
    TEST_DRIVER* D = Of(This);
    D->Log->push_back(std::string(D->Name) + ".Start");
    void* Interface = nullptr;
    EFI_STATUS Status = D->BS->OpenProtocol(Controller, &PROTOCOL_A, &Interface, This->DriverBindingHandle, Controller,
                                            EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status)) return Status;
    // A null handle makes the install below create a new one instead of adding to an old child.
    D->Child = nullptr;
    Status = D->BS->InstallProtocolInterface(&D->Child, &CHILD_PROTOCOL, EFI_NATIVE_INTERFACE, &D->ChildInterface);
    if (EFI_ERROR(Status)) return Status;
    // Records the child as a user of the controller's protocol. This record is how the firmware
    // learns which children to pass to Stop.
    return D->BS->OpenProtocol(Controller, &PROTOCOL_A, &Interface, This->DriverBindingHandle, D->Child,
                               EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  }
  // Runs in two rounds for a controller with a child: first with the child handles, to remove
  // them, then with a count of 0, to give up the controller itself. The log thus shows Stop(1) and
  // then Stop(0).
  static EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, UINTN Children,
                                EFI_HANDLE* ChildHandles) {
    TEST_DRIVER* D = Of(This);
    D->Log->push_back(std::string(D->Name) + ".Stop(" + std::to_string(Children) + ")");
    if (D->FailStop) return EFI_DEVICE_ERROR;
    for (UINTN I = 0; I < Children; ++I) {
      (void)D->BS->CloseProtocol(Controller, &PROTOCOL_A, This->DriverBindingHandle, ChildHandles[I]);
      // CHILD_PROTOCOL is the one protocol installed on the child, so the child handle disappears
      // with it.
      EFI_STATUS Status = D->BS->UninstallProtocolInterface(ChildHandles[I], &CHILD_PROTOCOL, &D->ChildInterface);
      if (EFI_ERROR(Status)) return Status;
      D->Child = nullptr;
    }
    // Closes the BY_DRIVER open made in Start, after which another agent can take the controller.
    if (Children == 0) return D->BS->CloseProtocol(Controller, &PROTOCOL_A, This->DriverBindingHandle, Controller);
    return EFI_SUCCESS;
  }
};

class HANDLES_TEST : public FIRMWARE_TEST {
 protected:
  // Starts from a null handle, so each call creates a new one. The interface is kept by address
  // and has to outlive its installation.
  EFI_HANDLE NewHandle(const EFI_GUID& Protocol, void* Interface) {
    EFI_HANDLE Handle = nullptr;
    EXPECT_EQ(BS()->InstallProtocolInterface(&Handle, &Protocol, EFI_NATIVE_INTERFACE, Interface), EFI_SUCCESS);
    return Handle;
  }
  // Registers the driver by the address of D.Binding, so D must neither move nor go away before
  // RemoveDriver.
  void InstallDriver(TEST_DRIVER& D, const char* Name, UINT32 Version) {
    D.Binding = EFI_DRIVER_BINDING_PROTOCOL{TEST_DRIVER::Supported, TEST_DRIVER::Start, TEST_DRIVER::Stop, Version,
                                            nullptr, nullptr};
    D.BS = BS();
    D.Log = &Log;
    D.Name = Name;
    EFI_HANDLE Handle = nullptr;
    ASSERT_EQ(BS()->InstallProtocolInterface(&Handle, &EFI_DRIVER_BINDING_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                             &D.Binding),
              EFI_SUCCESS);
    // The handle is known only after the install, so both fields are filled in here. The callbacks
    // pass DriverBindingHandle as their agent, so this must happen before any connect.
    D.Binding.ImageHandle = Handle;
    D.Binding.DriverBindingHandle = Handle;
  }
  void RemoveDriver(TEST_DRIVER& D) {
    EXPECT_EQ(BS()->UninstallProtocolInterface(D.Binding.DriverBindingHandle, &EFI_DRIVER_BINDING_PROTOCOL::GUID,
                                               &D.Binding),
              EFI_SUCCESS);
  }
  std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> Opens(EFI_HANDLE Handle, const EFI_GUID& Protocol) {
    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Entries = nullptr;
    UINTN Count = 0;
    EXPECT_EQ(BS()->OpenProtocolInformation(Handle, &Protocol, &Entries, &Count), EFI_SUCCESS);
    // Copies the entries so that the pool buffer can be freed here. A protocol without opens gives
    // an empty vector, not a failure.
    std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> Result(Entries, Entries + Count);
    (void)BS()->FreePool(Entries);
    return Result;
  }
  std::vector<std::string> Log;
};

TEST_F(HANDLES_TEST, InstallLocateAndUninstall) {
  int A = 1, B = 2, Other = 3;
  EFI_HANDLE First = NewHandle(PROTOCOL_A, &A);
  EFI_HANDLE Second = NewHandle(PROTOCOL_A, &Other);
  ASSERT_EQ(BS()->InstallProtocolInterface(&First, &PROTOCOL_B, EFI_NATIVE_INTERFACE, &B), EFI_SUCCESS);
  // A handle can carry a protocol once, even when the interface is the same.
  EXPECT_EQ(BS()->InstallProtocolInterface(&First, &PROTOCOL_B, EFI_NATIVE_INTERFACE, &B), EFI_INVALID_PARAMETER);

  EFI_HANDLE* Handles = nullptr;
  UINTN Count = 0;
  ASSERT_EQ(BS()->LocateHandleBuffer(ByProtocol, &PROTOCOL_A, nullptr, &Count, &Handles), EFI_SUCCESS);
  ASSERT_EQ(Count, 2u);
  EXPECT_EQ(Handles[0], First);  // creation order
  EXPECT_EQ(Handles[1], Second);
  (void)BS()->FreePool(Handles);

  UINTN Size = 0;
  // With a size of 0 the call reports the space needed, here for two handles.
  EXPECT_EQ(BS()->LocateHandle(ByProtocol, &PROTOCOL_A, nullptr, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, 2 * sizeof(EFI_HANDLE));

  EFI_GUID** Guids = nullptr;
  ASSERT_EQ(BS()->ProtocolsPerHandle(First, &Guids, &Count), EFI_SUCCESS);
  ASSERT_EQ(Count, 2u);
  // The protocols come in the order they were installed on the handle.
  EXPECT_TRUE(*Guids[0] == PROTOCOL_A);
  EXPECT_TRUE(*Guids[1] == PROTOCOL_B);
  (void)BS()->FreePool(Guids);

  void* Found = nullptr;
  EXPECT_EQ(BS()->LocateProtocol(&PROTOCOL_B, nullptr, &Found), EFI_SUCCESS);
  EXPECT_EQ(Found, &B);
  // The interface pointer must match as well as the GUID: &A belongs to PROTOCOL_A on this handle.
  EXPECT_EQ(BS()->UninstallProtocolInterface(First, &PROTOCOL_B, &A), EFI_NOT_FOUND);  // wrong interface
  EXPECT_EQ(BS()->UninstallProtocolInterface(First, &PROTOCOL_B, &B), EFI_SUCCESS);
  EXPECT_EQ(BS()->LocateProtocol(&PROTOCOL_B, nullptr, &Found), EFI_NOT_FOUND);
  EXPECT_EQ(BS()->UninstallProtocolInterface(First, &PROTOCOL_A, &A), EFI_SUCCESS);
  // A handle goes with its last protocol.
  EXPECT_EQ(BS()->HandleProtocol(First, &PROTOCOL_A, &Found), EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->UninstallProtocolInterface(Second, &PROTOCOL_A, &Other), EFI_SUCCESS);
}

TEST_F(HANDLES_TEST, MultipleInterfacesAreAllOrNothing) {
  int A = 1, B = 2;
  EFI_HANDLE Handle = nullptr;
  ASSERT_EQ(BS()->InstallMultipleProtocolInterfaces(&Handle, &PROTOCOL_A, &A, &PROTOCOL_B, &B, nullptr), EFI_SUCCESS);
  // The refused call gets a copy, so Handle still names the real handle whatever the call does to
  // its argument.
  EFI_HANDLE Again = Handle;
  // PROTOCOL_B is already there: nothing of the call stays.
  EXPECT_EQ(BS()->InstallMultipleProtocolInterfaces(&Again, &CHILD_PROTOCOL, &A, &PROTOCOL_B, &B, nullptr),
            EFI_INVALID_PARAMETER);
  void* Found = nullptr;
  // EFI_UNSUPPORTED says that the handle exists but lacks the protocol. CHILD_PROTOCOL came first
  // in the list, so it had to be taken back when PROTOCOL_B failed.
  EXPECT_EQ(BS()->HandleProtocol(Handle, &CHILD_PROTOCOL, &Found), EFI_UNSUPPORTED);
  // A wrong interface in the list leaves everything installed.
  EXPECT_EQ(BS()->UninstallMultipleProtocolInterfaces(Handle, &PROTOCOL_A, &A, &PROTOCOL_B, &A, nullptr),
            EFI_INVALID_PARAMETER);
  // PROTOCOL_A was listed correctly and before the wrong entry, so finding it shows that the check
  // of the whole list wins over its order.
  EXPECT_EQ(BS()->HandleProtocol(Handle, &PROTOCOL_A, &Found), EFI_SUCCESS);
  EXPECT_EQ(BS()->UninstallMultipleProtocolInterfaces(Handle, &PROTOCOL_A, &A, &PROTOCOL_B, &B, nullptr), EFI_SUCCESS);
}

TEST_F(HANDLES_TEST, OpenProtocolByDriverAndExclusive) {
  int A = 1, AgentTag = 0;
  EFI_HANDLE Controller = NewHandle(PROTOCOL_A, &A);
  // The agents are plain handles with some protocol on them; what they carry plays no part in the
  // opens.
  EFI_HANDLE Agent1 = NewHandle(PROTOCOL_B, &AgentTag);
  EFI_HANDLE Agent2 = NewHandle(CHILD_PROTOCOL, &AgentTag);
  void* I = nullptr;

  ASSERT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Agent1, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER),
            EFI_SUCCESS);
  EXPECT_EQ(I, &A);
  // Cleared so that the next check proves the call wrote it: EFI_ALREADY_STARTED still hands out
  // the interface.
  I = nullptr;
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Agent1, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER),
            EFI_ALREADY_STARTED);
  EXPECT_EQ(I, &A);
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Agent2, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER),
            EFI_ACCESS_DENIED);
  // It held &A before the call, so a refused open clears it.
  EXPECT_EQ(I, nullptr);
  // Plain opens are always allowed and counted per agent and controller.
  for (int N = 0; N < 3; ++N)
    ASSERT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Agent2, nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL),
              EFI_SUCCESS);
  // A test open asks only whether the protocol is there and so takes no place for the interface.
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, nullptr, Agent2, nullptr, EFI_OPEN_PROTOCOL_TEST_PROTOCOL),
            EFI_SUCCESS);
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_B, &I, Agent2, nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL),
            EFI_UNSUPPORTED);
  auto Entries = Opens(Controller, PROTOCOL_A);
  // Five successful opens make three entries: Agent1's BY_DRIVER, Agent2's three equal
  // GET_PROTOCOL opens with a count of 3, and its TEST_PROTOCOL.
  ASSERT_EQ(Entries.size(), 3u);
  EXPECT_EQ(Entries[0].AgentHandle, Agent1);
  EXPECT_EQ(Entries[0].Attributes, EFI_OPEN_PROTOCOL_BY_DRIVER);
  EXPECT_EQ(Entries[0].OpenCount, 1u);
  EXPECT_EQ(Entries[1].Attributes, EFI_OPEN_PROTOCOL_GET_PROTOCOL);
  EXPECT_EQ(Entries[1].OpenCount, 3u);
  EXPECT_EQ(Entries[2].Attributes, EFI_OPEN_PROTOCOL_TEST_PROTOCOL);

  // Bad attribute combinations and missing handles.
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Agent2, Controller, 0x3), EFI_INVALID_PARAMETER);
  // A BY_DRIVER open needs an agent to record as the holder.
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, nullptr, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Agent2, Controller,
                               EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER),
            EFI_INVALID_PARAMETER);  // a controller cannot be its own child

  // Agent1 is no driver (there is no binding to stop it), so EXCLUSIVE cannot
  // take the interface from it.
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Agent2, nullptr, EFI_OPEN_PROTOCOL_EXCLUSIVE),
            EFI_ACCESS_DENIED);
  EXPECT_EQ(BS()->CloseProtocol(Controller, &PROTOCOL_A, Agent1, Controller), EFI_SUCCESS);
  // The first close removed the entry, so there is nothing left to close.
  EXPECT_EQ(BS()->CloseProtocol(Controller, &PROTOCOL_A, Agent1, Controller), EFI_NOT_FOUND);
  // With the BY_DRIVER entry gone this succeeds, although Agent2's own GET_PROTOCOL and
  // TEST_PROTOCOL entries are still recorded.
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Agent2, nullptr, EFI_OPEN_PROTOCOL_EXCLUSIVE),
            EFI_SUCCESS);
  EXPECT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Agent1, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER),
            EFI_ACCESS_DENIED);  // held EXCLUSIVE now
  // One close drops all entries of this agent and controller pair, whatever their attributes or
  // counts: GET_PROTOCOL, TEST_PROTOCOL and EXCLUSIVE. That is why the list is empty next.
  EXPECT_EQ(BS()->CloseProtocol(Controller, &PROTOCOL_A, Agent2, nullptr), EFI_SUCCESS);
  EXPECT_TRUE(Opens(Controller, PROTOCOL_A).empty());

  EXPECT_EQ(BS()->UninstallProtocolInterface(Controller, &PROTOCOL_A, &A), EFI_SUCCESS);
  EXPECT_EQ(BS()->UninstallProtocolInterface(Agent1, &PROTOCOL_B, &AgentTag), EFI_SUCCESS);
  EXPECT_EQ(BS()->UninstallProtocolInterface(Agent2, &CHILD_PROTOCOL, &AgentTag), EFI_SUCCESS);
}

TEST_F(HANDLES_TEST, ConnectStartsByVersionAndDisconnectStopsChildrenFirst) {
  TEST_DRIVER Low{}, High{};
  // The lower version is installed first, so the order in the log below cannot come from the
  // installation order.
  InstallDriver(Low, "low", 0x10);
  InstallDriver(High, "high", 0x20);
  int A = 1;
  EFI_HANDLE Controller = NewHandle(PROTOCOL_A, &A);

  ASSERT_EQ(BS()->ConnectController(Controller, nullptr, nullptr, FALSE), EFI_SUCCESS);
  // The higher version wins; the other then finds the controller taken.
  EXPECT_EQ(Log, (std::vector<std::string>{"high.Supported", "high.Start", "low.Supported"}));
  // Connecting again starts nothing new; recursion offers the child to every driver.
  Log.clear();
  // EFI_NOT_FOUND means that no driver was started. The first two log entries are for the
  // controller, which is already held, and the last two for the child, which lacks PROTOCOL_A.
  EXPECT_EQ(BS()->ConnectController(Controller, nullptr, nullptr, TRUE), EFI_NOT_FOUND);
  EXPECT_EQ(Log, (std::vector<std::string>{"high.Supported", "low.Supported", "high.Supported", "low.Supported"}));
  ASSERT_NE(High.Child, nullptr);
  auto Entries = Opens(Controller, PROTOCOL_A);
  ASSERT_EQ(Entries.size(), 2u);
  // Entry 0 is the driver's own BY_DRIVER open, which Start makes before it creates the child.
  EXPECT_EQ(Entries[1].Attributes, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  EXPECT_EQ(Entries[1].ControllerHandle, High.Child);

  // EXCLUSIVE access stops the driver that holds the controller.
  Log.clear();
  int AgentTag = 0;
  EFI_HANDLE Tool = NewHandle(PROTOCOL_B, &AgentTag);
  void* I = nullptr;
  ASSERT_EQ(BS()->OpenProtocol(Controller, &PROTOCOL_A, &I, Tool, nullptr, EFI_OPEN_PROTOCOL_EXCLUSIVE), EFI_SUCCESS);
  EXPECT_EQ(Log, (std::vector<std::string>{"high.Stop(1)", "high.Stop(0)"}));
  // The child was removed by the Stop(1) round, so Start's work is fully undone before Tool gets
  // the interface.
  EXPECT_EQ(High.Child, nullptr);
  EXPECT_EQ(BS()->CloseProtocol(Controller, &PROTOCOL_A, Tool, nullptr), EFI_SUCCESS);

  // A driver given by the caller goes first, whatever its version.
  Log.clear();
  // The list of preferred drivers ends with a null handle.
  EFI_HANDLE Preferred[] = {Low.Binding.DriverBindingHandle, nullptr};
  ASSERT_EQ(BS()->ConnectController(Controller, Preferred, nullptr, FALSE), EFI_SUCCESS);
  EXPECT_EQ(Log.front(), "low.Supported");
  EXPECT_EQ(Log[1], "low.Start");

  // Uninstalling the controller's protocol disconnects the driver; when the
  // driver refuses to stop, the uninstall is refused.
  Low.FailStop = true;
  // Low holds the controller now. Its EFI_DEVICE_ERROR from Stop reaches the caller as
  // EFI_ACCESS_DENIED, and the protocol stays installed.
  EXPECT_EQ(BS()->UninstallProtocolInterface(Controller, &PROTOCOL_A, &A), EFI_ACCESS_DENIED);
  Low.FailStop = false;
  // The refused uninstall also called Stop, so its entries must go before the next comparison.
  Log.clear();
  ASSERT_EQ(BS()->DisconnectController(Controller, nullptr, nullptr), EFI_SUCCESS);
  // Stop(1) shows that the child survived the refused uninstall.
  EXPECT_EQ(Log, (std::vector<std::string>{"low.Stop(1)", "low.Stop(0)"}));
  // Connected again so that the uninstall below has a running driver to disconnect.
  EXPECT_EQ(BS()->ConnectController(Controller, Preferred, nullptr, FALSE), EFI_SUCCESS);
  EXPECT_EQ(BS()->UninstallProtocolInterface(Controller, &PROTOCOL_A, &A), EFI_SUCCESS);
  // Null shows that the uninstall itself had the driver remove its child.
  EXPECT_EQ(Low.Child, nullptr);

  EXPECT_EQ(BS()->UninstallProtocolInterface(Tool, &PROTOCOL_B, &AgentTag), EFI_SUCCESS);
  // Both bindings lie inside locals of this test, so they are taken out before the locals end.
  RemoveDriver(Low);
  RemoveDriver(High);
}

TEST_F(HANDLES_TEST, ReinstallRestartsTheDriversOnTheNewInterface) {
  TEST_DRIVER Driver{};
  InstallDriver(Driver, "bus", 0x10);
  int Old = 1, New = 2;
  EFI_HANDLE Controller = NewHandle(PROTOCOL_A, &Old);
  ASSERT_EQ(BS()->ConnectController(Controller, nullptr, nullptr, FALSE), EFI_SUCCESS);
  Log.clear();
  // The old interface comes before the new one in the arguments; New is not installed yet, so it
  // cannot be replaced.
  EXPECT_EQ(BS()->ReinstallProtocolInterface(Controller, &PROTOCOL_A, &New, &Old), EFI_NOT_FOUND);  // not the one there
  ASSERT_EQ(BS()->ReinstallProtocolInterface(Controller, &PROTOCOL_A, &Old, &New), EFI_SUCCESS);
  // Stopped, restarted, and the new child offered to the drivers (recursion).
  EXPECT_EQ(Log, (std::vector<std::string>{"bus.Stop(1)", "bus.Stop(0)", "bus.Supported", "bus.Start", "bus.Supported"}));
  void* Interface = nullptr;
  ASSERT_EQ(BS()->HandleProtocol(Controller, &PROTOCOL_A, &Interface), EFI_SUCCESS);
  EXPECT_EQ(Interface, &New);
  // A driver that will not stop keeps the old interface in place.
  Driver.FailStop = true;
  // Tries to swap New back for Old; the check below must still find New.
  EXPECT_EQ(BS()->ReinstallProtocolInterface(Controller, &PROTOCOL_A, &New, &Old), EFI_ACCESS_DENIED);
  ASSERT_EQ(BS()->HandleProtocol(Controller, &PROTOCOL_A, &Interface), EFI_SUCCESS);
  EXPECT_EQ(Interface, &New);
  // Uninstalling needs the driver to let go, so it must be able to stop again.
  Driver.FailStop = false;
  EXPECT_EQ(BS()->UninstallProtocolInterface(Controller, &PROTOCOL_A, &New), EFI_SUCCESS);
  RemoveDriver(Driver);
}

TEST_F(HANDLES_TEST, ProtocolNotifyHandsOutEachNewInstallationOnce) {
  // Static because the notify is a lambda without captures, as a plain function pointer requires.
  // The reset below keeps a repeated run in the same process from starting with old counts.
  static int Signals = 0;
  Signals = 0;
  EFI_EVENT Event = nullptr;
  ASSERT_EQ(BS()->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, [](EFI_EVENT, void*) EFIAPI { ++Signals; }, nullptr,
                              &Event),
            EFI_SUCCESS);
  void* Registration = nullptr;
  // Registered before the handles are made, so both installations below count as new.
  ASSERT_EQ(BS()->RegisterProtocolNotify(&PROTOCOL_A, Event, &Registration), EFI_SUCCESS);
  int A1 = 1, A2 = 2;
  EFI_HANDLE H1 = NewHandle(PROTOCOL_A, &A1);
  EFI_HANDLE H2 = NewHandle(PROTOCOL_A, &A2);
  EXPECT_EQ(Signals, 2);

  EFI_HANDLE Found = nullptr;
  UINTN Size = sizeof(Found);
  // The registration is the search key here, so no protocol is passed. Each call hands out one new
  // handle: H1 first.
  ASSERT_EQ(BS()->LocateHandle(ByRegisterNotify, nullptr, Registration, &Size, &Found), EFI_SUCCESS);
  EXPECT_EQ(Found, H1);
  void* Interface = nullptr;
  // Shares its place in the registration with LocateHandle: H1 was handed out above, so this
  // returns the interface of H2.
  ASSERT_EQ(BS()->LocateProtocol(&PROTOCOL_A, Registration, &Interface), EFI_SUCCESS);
  EXPECT_EQ(Interface, &A2);
  EXPECT_EQ(BS()->LocateProtocol(&PROTOCOL_A, Registration, &Interface), EFI_NOT_FOUND);
  // Size is both input and output, so it is set again before each call.
  Size = sizeof(Found);
  EXPECT_EQ(BS()->LocateHandle(ByRegisterNotify, nullptr, Registration, &Size, &Found), EFI_NOT_FOUND);

  // Closing the event ends the registration.
  EXPECT_EQ(BS()->CloseEvent(Event), EFI_SUCCESS);
  Size = sizeof(Found);
  // The answer changes from EFI_NOT_FOUND to EFI_INVALID_PARAMETER: the registration is not just
  // used up but no longer known.
  EXPECT_EQ(BS()->LocateHandle(ByRegisterNotify, nullptr, Registration, &Size, &Found), EFI_INVALID_PARAMETER);
  EXPECT_EQ(BS()->UninstallProtocolInterface(H1, &PROTOCOL_A, &A1), EFI_SUCCESS);
  EXPECT_EQ(BS()->UninstallProtocolInterface(H2, &PROTOCOL_A, &A2), EFI_SUCCESS);
}

TEST_F(HANDLES_TEST, LocateDevicePathFindsTheLongestPrefix) {
  constexpr EFI_GUID ROOT = {0x1, 0x2, 0x3, {1, 1, 1, 1, 1, 1, 1, 1}};
  constexpr EFI_GUID DISK = {0x1, 0x2, 0x3, {2, 2, 2, 2, 2, 2, 2, 2}};
  // Each longer path starts as a copy of the shorter one, taken before its end node is added. An
  // end node in the middle would cut the path off there.
  DEVICE_PATH_BYTES RootPath, DiskPath, FilePath;
  AppendVendorNode(RootPath, HARDWARE_DEVICE_PATH, ROOT);
  DiskPath = RootPath;
  AppendVendorNode(DiskPath, MESSAGING_DEVICE_PATH, DISK);
  FilePath = DiskPath;
  AppendEnd(RootPath);
  AppendEnd(DiskPath);
  AppendFilePathNode(FilePath, u"\\efi\\boot\\x.efi");
  AppendEnd(FilePath);

  int A = 0;
  EFI_HANDLE RootHandle = nullptr, DiskHandle = nullptr;
  // The installed interface is the vector's own data, so the paths must not be changed until they
  // are uninstalled.
  ASSERT_EQ(BS()->InstallMultipleProtocolInterfaces(&RootHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, RootPath.data(),
                                                    &PROTOCOL_A, &A, nullptr),
            EFI_SUCCESS);
  ASSERT_EQ(BS()->InstallMultipleProtocolInterfaces(&DiskHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, DiskPath.data(),
                                                    &PROTOCOL_A, &A, nullptr),
            EFI_SUCCESS);
  // Two handles may not carry the same device path.
  EFI_HANDLE Twin = nullptr;
  EXPECT_EQ(BS()->InstallMultipleProtocolInterfaces(&Twin, &EFI_DEVICE_PATH_PROTOCOL::GUID, DiskPath.data(), nullptr),
            EFI_ALREADY_STARTED);

  // LocateDevicePath moves this pointer, so it is a separate variable and the bytes in FilePath
  // stay as they are.
  auto* Path = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(FilePath.data());
  EFI_HANDLE Device = nullptr;
  ASSERT_EQ(BS()->LocateDevicePath(&PROTOCOL_A, &Path, &Device), EFI_SUCCESS);
  // Root and disk both match the start of the file's path; the disk matches two nodes against one
  // and wins.
  EXPECT_EQ(Device, DiskHandle);
  // Path now stands on the first node that the disk's path does not cover, the file name.
  EXPECT_EQ(Path->Type, MEDIA_DEVICE_PATH);
  EXPECT_EQ(Path->SubType, MEDIA_FILEPATH_DP);
  // Set back to the start, since the successful call moved it to the file node.
  Path = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(FilePath.data());
  // The paths would match, but neither handle carries PROTOCOL_B, so neither is a candidate.
  EXPECT_EQ(BS()->LocateDevicePath(&PROTOCOL_B, &Path, &Device), EFI_NOT_FOUND);

  EXPECT_EQ(BS()->UninstallMultipleProtocolInterfaces(RootHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, RootPath.data(),
                                                      &PROTOCOL_A, &A, nullptr),
            EFI_SUCCESS);
  EXPECT_EQ(BS()->UninstallMultipleProtocolInterfaces(DiskHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, DiskPath.data(),
                                                      &PROTOCOL_A, &A, nullptr),
            EFI_SUCCESS);
}

}  // namespace
}  // namespace hostfw
