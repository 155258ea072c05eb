/*
 * Prints what the driver model knows of one handle, seen from two sides. DisplayDriverModelInfo
 * collects the handle's drivers, parents and children and prints the controller section if one of
 * these lists has an entry. If the handle also carries a driver binding, the driver section
 * follows with the controllers it manages and their children, so one handle can show both. Lists
 * and names are held by owning pointers and freed as the sections end.
 */
#include "shell/commands/drivers/driver_model_info.h"

#include "devpath/devpath.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/driver_configuration.h"
#include "platform/uefi/protocols/driver_diagnostics.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/drivers/detail_text.h"
#include "shell/commands/drivers/dh_messages.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/lib/driver_names.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/library_state.h"

namespace {

// Stands for a name or type that could not be found; NONE below stands for a path or list that is
// empty.
constexpr const CHAR16* UNKNOWN = u"<Unknown>";
constexpr const CHAR16* NONE = u"<None>";

// A list of related handles; a query that fails is an empty list.
struct HANDLE_LIST {
  POOL_PTR<EFI_HANDLE> Handles;
  UINTN Count = 0;
};

HANDLE_LIST Related(EFI_HANDLE Driver, EFI_HANDLE Controller, UINTN Mask) {
  HANDLE_LIST List;
  EFI_HANDLE* Handles = nullptr;
  // A failed query may leave a count behind, and the callers loop on Count alone, so it is forced
  // to 0. The array is taken over in either case.
  if (EFI_ERROR(GetRelatedHandles(Driver, Controller, Mask, &List.Count, &Handles))) List.Count = 0;
  List.Handles.Reset(Handles);
  return List;
}

HANDLE_LIST Children(EFI_HANDLE Controller) {
  HANDLE_LIST List;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(GetChildHandles(Controller, &List.Count, &Handles))) List.Count = 0;
  List.Handles.Reset(Handles);
  return List;
}

POOL_PTR<CHAR16> DeviceName(EFI_HANDLE Handle, const CHAR8* Language) {
  CHAR16* Name = nullptr;
  // Without the shell protocol, or when it has no name, the result is an empty pointer, which
  // OrUnknown turns into the placeholder.
  if (gEfiShellProtocol == nullptr ||
      EFI_ERROR(gEfiShellProtocol->GetDeviceName(
          Handle, EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME | EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH,
          const_cast<CHAR8*>(Language), &Name))) {
    return POOL_PTR<CHAR16>();
  }
  return POOL_PTR<CHAR16>(Name);
}

// The result points into Name. A temporary passed here lives until the end of the full expression,
// long enough for the print call around it; storing the result for later would leave it dangling.
const CHAR16* OrUnknown(const POOL_PTR<CHAR16>& Name) { return Name ? Name.Get() : UNKNOWN; }

bool HasConfiguration(EFI_HANDLE Handle) {
  return HandleHasProtocol(Handle, EFI_DRIVER_CONFIGURATION_PROTOCOL::GUID) ||
         HandleHasProtocol(Handle, EFI_DRIVER_CONFIGURATION2_PROTOCOL::GUID);
}
bool HasDiagnostics(EFI_HANDLE Handle) {
  return HandleHasProtocol(Handle, EFI_DRIVER_DIAGNOSTICS_PROTOCOL::GUID) ||
         HandleHasProtocol(Handle, EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::GUID);
}
const CHAR16* YesNo(bool Value) { return Value ? u"YES" : u"NO"; }

void ShowControllerSection(EFI_HANDLE Handle, const CHAR8* Language, const HANDLE_LIST& Drivers,
                           const HANDLE_LIST& Parents, const HANDLE_LIST& Kids) {
  PrintDriver1(STR_DH_CONTROLLER_NAME, OrUnknown(DeviceName(Handle, Language)));
  POOL_PTR<CHAR16> Path;
  if (auto* DevicePath = PeekProtocol<EFI_DEVICE_PATH_PROTOCOL>(Handle)) {
    Path.Reset(ConvertDevicePathToText(DevicePath, TRUE, FALSE));
  }
  // The order of the tests matters: a handle without parents is ROOT even if it has children, one
  // with both is BUS, and one with parents only is DEVICE.
  const CHAR16* Type = Parents.Count == 0 ? u"ROOT" : Kids.Count != 0 ? u"BUS" : u"DEVICE";
  PrintDriver1(STR_DH_CONTROLLER, Path ? Path.Get() : NONE, Type, YesNo(HasConfiguration(Handle)),
               YesNo(HasDiagnostics(Handle)));

  PrintDriver1(STR_DH_MANAGED_BY, Drivers.Count == 0 ? NONE : u"");
  for (UINTN I = 0; I < Drivers.Count; ++I) {
    CHAR16* Name = nullptr;
    // The image's name stands in when the driver gives none; if neither lookup sets Name, the row
    // shows <Unknown>.
    if (EFI_ERROR(LookupDriverName(Drivers.Handles[I], Language, &Name))) (void)LookupImageName(Drivers.Handles[I], &Name);
    POOL_PTR<CHAR16> Owner(Name);
    PrintDriver1(STR_DH_MANAGED_BY_DRIVER, HandleToIndex(Drivers.Handles[I]), OrUnknown(Owner));
  }
  PrintDriver1(STR_DH_PARENTS, Parents.Count == 0 ? NONE : u"");
  for (UINTN I = 0; I < Parents.Count; ++I) {
    PrintDriver1(STR_DH_PARENT, HandleToIndex(Parents.Handles[I]), OrUnknown(DeviceName(Parents.Handles[I], Language)));
  }
  PrintDriver1(STR_DH_CHILDREN, Kids.Count == 0 ? NONE : u"");
  for (UINTN I = 0; I < Kids.Count; ++I) {
    PrintDriver1(STR_DH_CHILD, HandleToIndex(Kids.Handles[I]), OrUnknown(DeviceName(Kids.Handles[I], Language)));
  }
}

void ShowDriverSection(EFI_HANDLE Handle, const CHAR8* Language, const EFI_DRIVER_BINDING_PROTOCOL& Binding) {
  const HANDLE_LIST Controllers = Related(Handle, nullptr, REL_CONTROLLER | REL_DEVICE);
  UINTN ChildTotal = 0;
  // The children are totalled before printing because the type row comes ahead of the controller
  // list. Controllers with 0 and 3 children give 3, so the type is Bus.
  for (UINTN I = 0; I < Controllers.Count; ++I) {
    ChildTotal += Related(Handle, Controllers.Handles[I], REL_CHILD | REL_DEVICE).Count;
  }
  CHAR16* Name = nullptr;
  (void)LookupDriverName(Handle, Language, &Name);
  POOL_PTR<CHAR16> DriverName(Name);
  // DriverName owns the first text by now. Without this reset, a second lookup that sets nothing
  // would leave ImageName owning the same text, and it would be freed twice.
  Name = nullptr;
  (void)LookupImageName(Handle, &Name);
  POOL_PTR<CHAR16> ImageName(Name);
  PrintDriver1(STR_DH_DRIVER_NAME, HandleToIndex(Handle), OrUnknown(DriverName));
  PrintDriver1(STR_DH_DRIVER_IMAGE, OrUnknown(ImageName));
  const CHAR16* Type = ChildTotal != 0 ? u"Bus" : Controllers.Count != 0 ? u"Device" : UNKNOWN;
  PrintDriver1(STR_DH_DRIVER, static_cast<UINTN>(Binding.Version), Type, YesNo(HasConfiguration(Handle)),
               YesNo(HasDiagnostics(Handle)));
  PrintDriver1(STR_DH_MANAGING, Controllers.Count == 0 ? u"None" : u"");
  for (UINTN I = 0; I < Controllers.Count; ++I) {
    const EFI_HANDLE Controller = Controllers.Handles[I];
    PrintDriver1(STR_DH_MANAGED_CONTROLLER, HandleToIndex(Controller), OrUnknown(DeviceName(Controller, Language)));
    // Asked again because the first pass kept only the counts.
    const HANDLE_LIST Kids = Related(Handle, Controller, REL_CHILD | REL_DEVICE);
    for (UINTN C = 0; C < Kids.Count; ++C) {
      PrintDriver1(STR_DH_MANAGED_CHILD, HandleToIndex(Kids.Handles[C]), OrUnknown(DeviceName(Kids.Handles[C], Language)));
    }
  }
}

}  // namespace

void DisplayDriverModelInfo(EFI_HANDLE Handle, const CHAR8* Language) {
  // A null driver asks from the controller's side; ShowDriverSection passes the handle as driver
  // and a null controller to ask from the other.
  const HANDLE_LIST Drivers = Related(nullptr, Handle, REL_DRIVER_BINDING | REL_DEVICE_DRIVER);
  const HANDLE_LIST Parents = Related(nullptr, Handle, REL_PARENT);
  const HANDLE_LIST Kids = Children(Handle);
  // A handle without relations prints no controller section at all.
  if (Drivers.Count != 0 || Parents.Count != 0 || Kids.Count != 0) {
    ShowControllerSection(Handle, Language, Drivers, Parents, Kids);
  }
  // Shown for every driver-binding handle, whatever the controller part found.
  if (auto* Binding = PeekProtocol<EFI_DRIVER_BINDING_PROTOCOL>(Handle)) ShowDriverSection(Handle, Language, *Binding);
}
