// ConnectController and DisconnectController (UEFI 2.10, 7.3.12 and 7.3.13),
// members of the handle database because they read its open lists.
#include <algorithm>

#include "hostfw/core/handles.h"
#include "platform/uefi/protocols/driver_binding.h"

namespace hostfw {

// A driver counts as managing the controller when it holds a BY_DRIVER open on one of its
// interfaces. It may hold several, so agents are listed once.
std::vector<EFI_HANDLE> HANDLE_DATABASE::DriversOf(EFI_HANDLE Controller) const {
  std::vector<EFI_HANDLE> Drivers;
  HANDLE* H = Find(Controller);
  if (H == nullptr) return Drivers;
  for (const auto& I : H->Interfaces)
    for (const OPEN& O : I->Opens)
      if ((O.Attributes & EFI_OPEN_PROTOCOL_BY_DRIVER) && std::find(Drivers.begin(), Drivers.end(), O.Agent) == Drivers.end())
        Drivers.push_back(O.Agent);
  return Drivers;
}

// A null Driver accepts children of any agent. The result is a separate list, so callers can go on
// using it while starts and stops change the open entries.
std::vector<EFI_HANDLE> HANDLE_DATABASE::ChildrenOf(EFI_HANDLE Controller, EFI_HANDLE Driver) const {
  std::vector<EFI_HANDLE> Children;
  HANDLE* H = Find(Controller);
  if (H == nullptr) return Children;
  for (const auto& I : H->Interfaces)
    for (const OPEN& O : I->Opens)
      if ((O.Attributes & EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER) && (Driver == nullptr || O.Agent == Driver) &&
          std::find(Children.begin(), Children.end(), O.Controller) == Children.end())
        Children.push_back(O.Controller);
  return Children;
}

EFI_STATUS HANDLE_DATABASE::ConnectOne(EFI_HANDLE Controller, EFI_HANDLE* DriverImages,
                                       EFI_DEVICE_PATH_PROTOCOL* Remaining) {
  // The caller's drivers first, in its order; then every other driver binding,
  // highest Version first, ties in handle order.
  std::vector<EFI_DRIVER_BINDING_PROTOCOL*> Ordered;
  auto Binding = [this](EFI_HANDLE Handle) -> EFI_DRIVER_BINDING_PROTOCOL* {
    // Looked up afresh at each call, so the result also tells whether a binding is still
    // installed.
    INTERFACE* I = FindInterface(Handle, EFI_DRIVER_BINDING_PROTOCOL::GUID);
    return I == nullptr ? nullptr : static_cast<EFI_DRIVER_BINDING_PROTOCOL*>(I->Interface);
  };
  if (DriverImages != nullptr) {
    for (EFI_HANDLE* P = DriverImages; *P != nullptr; ++P) {
      // An image handle may differ from its binding's handle; look both ways.
      EFI_DRIVER_BINDING_PROTOCOL* B = Binding(*P);
      if (B == nullptr) {
        for (const auto& H : Handles) {
          EFI_DRIVER_BINDING_PROTOCOL* Candidate = Binding(H.get());
          if (Candidate != nullptr && Candidate->ImageHandle == *P) {
            B = Candidate;
            break;
          }
        }
      }
      // A handle that leads to no binding is passed over without an error, and a driver named
      // twice keeps its first place.
      if (B != nullptr && std::find(Ordered.begin(), Ordered.end(), B) == Ordered.end()) Ordered.push_back(B);
    }
  }
  std::vector<EFI_DRIVER_BINDING_PROTOCOL*> Rest;
  for (const auto& H : Handles) {
    EFI_DRIVER_BINDING_PROTOCOL* B = Binding(H.get());
    if (B != nullptr && std::find(Ordered.begin(), Ordered.end(), B) == Ordered.end()) Rest.push_back(B);
  }
  // The sort must be stable to keep handle order among equals: versions 16, 32, 16 on handles 1,
  // 2, 3 come out as 2, 1, 3.
  std::stable_sort(Rest.begin(), Rest.end(),
                   [](EFI_DRIVER_BINDING_PROTOCOL* A, EFI_DRIVER_BINDING_PROTOCOL* B) { return A->Version > B->Version; });
  Ordered.insert(Ordered.end(), Rest.begin(), Rest.end());

  bool Started = false;
  std::vector<EFI_DRIVER_BINDING_PROTOCOL*> Tried;
  // A started driver may install more drivers or change the controller, so the
  // walk restarts after each start until a pass starts nothing new.
  bool Again = true;
  while (Again) {
    Again = false;
    for (EFI_DRIVER_BINDING_PROTOCOL* B : Ordered) {
      if (std::find(Tried.begin(), Tried.end(), B) != Tried.end()) continue;
      // The binding may have been uninstalled by an earlier Start.
      if (Binding(B->DriverBindingHandle) != B) continue;
      // Marked before Supported is asked, so each binding gets one chance per call whether it
      // refuses, fails or starts. This is also what makes the repeated passes end.
      Tried.push_back(B);
      if (B->Supported(B, Controller, Remaining) != EFI_SUCCESS) continue;
      if (B->Start(B, Controller, Remaining) == EFI_SUCCESS) {
        Started = true;
        Again = true;
        break;
      }
    }
  }
  // One successful Start is enough; refusals and failed starts show only when nothing started at
  // all.
  return Started ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS HANDLE_DATABASE::ConnectController(EFI_HANDLE Controller, EFI_HANDLE* DriverImages,
                                              EFI_DEVICE_PATH_PROTOCOL* Remaining, BOOLEAN Recursive) {
  if (Find(Controller) == nullptr) return EFI_INVALID_PARAMETER;
  EFI_STATUS Status = ConnectOne(Controller, DriverImages, Remaining);
  // The controller is looked up again because a driver's Start may have removed it.
  if (Recursive && Find(Controller) != nullptr) {
    // A driver that names an ancestor as its child makes a loop: the walk
    // does not enter a controller it is already inside.
    Connecting.push_back(Controller);
    // Children are connected without the caller's driver list or remaining path, and their results
    // are dropped, so Status speaks for this controller alone. Each child is looked up first, as
    // connecting an earlier one may have removed it. If A has child B and B names A, Connecting
    // holds A and B by then and A is skipped.
    for (EFI_HANDLE Child : ChildrenOf(Controller, nullptr)) {
      if (Find(Child) != nullptr && std::find(Connecting.begin(), Connecting.end(), Child) == Connecting.end()) {
        (void)ConnectController(Child, nullptr, nullptr, TRUE);
      }
    }
    Connecting.pop_back();
  }
  return Status;
}

EFI_STATUS HANDLE_DATABASE::DisconnectController(EFI_HANDLE Controller, EFI_HANDLE DriverImage, EFI_HANDLE Child) {
  if (Find(Controller) == nullptr) return EFI_INVALID_PARAMETER;
  if (DriverImage != nullptr && Find(DriverImage) == nullptr) return EFI_INVALID_PARAMETER;
  if (Child != nullptr && Find(Child) == nullptr) return EFI_INVALID_PARAMETER;
  std::vector<EFI_HANDLE> Drivers = DriversOf(Controller);
  // Naming a driver that does not manage the controller leaves the list empty, so nothing is
  // stopped and the call succeeds.
  if (DriverImage != nullptr) {
    bool Manages = std::find(Drivers.begin(), Drivers.end(), DriverImage) != Drivers.end();
    Drivers.clear();
    if (Manages) Drivers.push_back(DriverImage);
  }
  bool Failed = false;
  for (EFI_HANDLE Driver : Drivers) {
    // Looked up inside the loop, since stopping an earlier driver may have taken this binding
    // away.
    INTERFACE* I = FindInterface(Driver, EFI_DRIVER_BINDING_PROTOCOL::GUID);
    if (I == nullptr) continue;
    auto* B = static_cast<EFI_DRIVER_BINDING_PROTOCOL*>(I->Interface);
    std::vector<EFI_HANDLE> Children = ChildrenOf(Controller, Driver);
    if (Child != nullptr && std::find(Children.begin(), Children.end(), Child) == Children.end()) continue;
    std::vector<EFI_HANDLE> ToStop = Child != nullptr ? std::vector<EFI_HANDLE>{Child} : Children;
    // With children C1 and C2, asking for C1 stops only C1 and the driver stays. If C1 is the only
    // child, or no child is named, the driver lets go of the controller too.
    bool StopAll = Child == nullptr || Children.size() == 1;
    EFI_STATUS Status = EFI_SUCCESS;
    // Children go first; the second Stop, with a count of zero, releases the controller itself and
    // is skipped when the children could not be stopped.
    if (!ToStop.empty()) Status = B->Stop(B, Controller, ToStop.size(), ToStop.data());
    if (Status == EFI_SUCCESS && StopAll) Status = B->Stop(B, Controller, 0, nullptr);
    // A failure does not keep the remaining drivers from being stopped; it only turns the final
    // result into EFI_DEVICE_ERROR.
    if (EFI_ERROR(Status)) Failed = true;
  }
  return Failed ? EFI_DEVICE_ERROR : EFI_SUCCESS;
}

}  // namespace hostfw
