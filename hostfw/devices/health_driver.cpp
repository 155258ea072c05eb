/*
 * Simulates controllers in chosen states of health and reports them through Driver Health.
 * InstallHealthDriver parses the list of states, installs the driver, then creates and connects
 * one handle per state and registers a setup form. The binding and health functions all look their
 * controller up in gDriver, and its State decides what they answer. Repair and a reconnect are the
 * two ways in which a state can turn healthy. Remove takes everything down again.
 */
#include "hostfw/devices/health_driver.h"

#include <memory>
#include <vector>

#include "hostfw/core/firmware_log.h"
#include "hostfw/core/host_services.h"
#include "hostfw/devices/builtin_image.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "hostfw/devices/utf8.h"
#include "platform/hii/ifr_builder.h"
#include "platform/hii/string_package.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/driver_health.h"
#include "platform/uefi/protocols/hii_database.h"

namespace hostfw {

namespace {

constexpr EFI_GUID HEALTH_FILE = {0x5c1d2e3f, 0x4a5b, 0x4c6d, {0x8e, 0x9f, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65}};
// What the driver's controllers carry, so that it finds its own.
constexpr EFI_GUID HEALTH_DEVICE = {0x5c1d2e3f, 0x4a5b, 0x4c6d, {0x8e, 0x9f, 0x10, 0x21, 0x32, 0x43, 0x54, 0x66}};
constexpr EFI_GUID HEALTH_FORMSET = {0x5c1d2e3f, 0x4a5b, 0x4c6d, {0x8e, 0x9f, 0x10, 0x21, 0x32, 0x43, 0x54, 0x67}};
constexpr EFI_GUID DRIVER_HEALTH_FORMSET_CLASS = {
    0x4296d9f4, 0xf6fc, 0x4dde, {0x86, 0x85, 0x8c, 0xe2, 0xd7, 0x9d, 0x90, 0xf0}};

// REPAIR and STUCK report the same status, but Repair heals just the first. RECONNECT heals when
// the controller is started again after a stop. The remaining states don't change.
enum class STATE { HEALTHY, REPAIR, STUCK, CONFIGURE, RECONNECT, REBOOT, FAILED };

// The installed protocols point at Path's bytes and at Marker, so the object must keep its
// address; the driver's list holds it by unique_ptr, which leaves it in place when the list grows.
struct CONTROLLER {
  STATE State;
  unsigned Number;
  std::vector<UINT8> Path;
  EFI_HANDLE Handle = nullptr;
  bool Started = false;
  bool Stopped = false;  // stopped at least once since the run began
  UINT8 Marker = 0;      // the interface of HEALTH_DEVICE
};

struct HEALTH_DRIVER {
  EFI_DRIVER_BINDING_PROTOCOL Binding;
  EFI_DRIVER_HEALTH_PROTOCOL Health;
  BUILT_IN_IMAGE Image;
  std::vector<std::unique_ptr<CONTROLLER>> Controllers;
  EFI_HII_HANDLE Forms = nullptr;
};

HEALTH_DRIVER* gDriver = nullptr;

// A handle that isn't the driver's own gives nullptr, and the callers turn this into
// EFI_UNSUPPORTED. Controllers whose protocols are not installed yet still have a null handle.
CONTROLLER* Find(EFI_HANDLE Handle) {
  for (auto& Controller : gDriver->Controllers) {
    if (Controller->Handle == Handle) return Controller.get();
  }
  return nullptr;
}

EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  return Find(Controller) != nullptr ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Handle, EFI_DEVICE_PATH_PROTOCOL*) {
  CONTROLLER* Controller = Find(Handle);
  if (Controller == nullptr) return EFI_UNSUPPORTED;
  void* Interface = nullptr;
  // Opening by driver makes the firmware record this driver as the controller's manager, so that a
  // disconnect calls Stop. The interface itself isn't used.
  EFI_STATUS Status = BootServices()->OpenProtocol(Handle, &HEALTH_DEVICE, &Interface, This->DriverBindingHandle,
                                                   Handle, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(Status)) return Status;
  Controller->Started = true;
  // The first connect finds Stopped false and leaves RECONNECT as it is. After a disconnect has
  // set Stopped, the next Start turns the state to HEALTHY.
  if (Controller->State == STATE::RECONNECT && Controller->Stopped) {
    Controller->State = STATE::HEALTHY;
    FirmwareLog("driver health: controller " + std::to_string(Controller->Number) + " reconnected");
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Handle, UINTN, EFI_HANDLE*) {
  CONTROLLER* Controller = Find(Handle);
  if (Controller == nullptr) return EFI_UNSUPPORTED;
  (void)BootServices()->CloseProtocol(Handle, &HEALTH_DEVICE, This->DriverBindingHandle, Handle);
  Controller->Started = false;
  Controller->Stopped = true;
  return EFI_SUCCESS;
}

EFI_DRIVER_HEALTH_STATUS StatusOf(STATE State) {
  switch (State) {
    case STATE::REPAIR:
    case STATE::STUCK:
      return EfiDriverHealthStatusRepairRequired;
    case STATE::CONFIGURE:
      return EfiDriverHealthStatusConfigurationRequired;
    case STATE::RECONNECT:
      return EfiDriverHealthStatusReconnectRequired;
    case STATE::REBOOT:
      return EfiDriverHealthStatusRebootRequired;
    case STATE::FAILED:
      return EfiDriverHealthStatusFailed;
    case STATE::HEALTHY:
      break;
  }
  return EfiDriverHealthStatusHealthy;
}

EFI_STATUS EFIAPI GetHealthStatus(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE Handle, EFI_HANDLE Child,
                                  EFI_DRIVER_HEALTH_STATUS* Status, EFI_DRIVER_HEALTH_HII_MESSAGE** Messages,
                                  EFI_HII_HANDLE* Form) {
  if (Status == nullptr) return EFI_INVALID_PARAMETER;
  CONTROLLER* Controller = Find(Handle);
  // The driver creates no child handles, so a question about a child is refused.
  if (Controller == nullptr || Child != nullptr) return EFI_UNSUPPORTED;
  *Status = StatusOf(Controller->State);
  if (Messages != nullptr) *Messages = nullptr;
  // The form is offered only to a controller in CONFIGURE; Forms itself is null until
  // RegisterForms has succeeded.
  if (Form != nullptr) *Form = Controller->State == STATE::CONFIGURE ? gDriver->Forms : nullptr;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Repair(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE Handle, EFI_HANDLE Child,
                         EFI_DRIVER_HEALTH_REPAIR_NOTIFY Notify) {
  CONTROLLER* Controller = Find(Handle);
  if (Controller == nullptr || Child != nullptr) return EFI_UNSUPPORTED;
  FirmwareLog("driver health: repair of controller " + std::to_string(Controller->Number));
  if (Notify != nullptr) (void)Notify(0, 1);
  // Progress is reported as 0 of 1 before this and 1 of 1 after it, whether or not the state
  // changes. The result follows the state: a controller that was already healthy succeeds, while
  // STUCK, FAILED and the others give a device error.
  if (Controller->State == STATE::REPAIR) Controller->State = STATE::HEALTHY;
  if (Notify != nullptr) (void)Notify(1, 1);
  return Controller->State == STATE::HEALTHY ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

// The match is exact, including case and blanks. *State is left untouched when nothing matches.
bool ParseState(std::string_view Text, STATE* State) {
  static constexpr std::pair<std::string_view, STATE> NAMES[] = {
      {"healthy", STATE::HEALTHY},     {"repair", STATE::REPAIR}, {"stuck", STATE::STUCK},
      {"configure", STATE::CONFIGURE}, {"reconnect", STATE::RECONNECT}, {"reboot", STATE::REBOOT},
      {"failed", STATE::FAILED}};
  for (const auto& [Name, Value] : NAMES) {
    if (Text == Name) {
      *State = Value;
      return true;
    }
  }
  return false;
}

// The form the browser shows for a controller that needs configuring.
EFI_STATUS RegisterForms(EFI_HANDLE DriverHandle) {
  // The numbers are string identifiers that the form refers to: 2 is the title of the form set and
  // of the form, 3 the help and the text line. They have to change together.
  static constexpr HII_STRING STRINGS[] = {{2, "Sample Health Setup"}, {3, "The controller needs configuring."}};
  static constexpr HII_STRING_TABLE TABLE = {"en-US", u"English", STRINGS, 2};
  IFR_BUILDER B;
  B.FormSet(HEALTH_FORMSET, 2, 3, &DRIVER_HEALTH_FORMSET_CLASS, 1);
  B.Form(1, 2);
  B.Text(3, 0);
  // The first End closes the form, the second the form set.
  B.End();
  B.End();
  if (EFI_STATUS Failed = B.Finish(); EFI_ERROR(Failed)) return Failed;
  EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
  if (EFI_STATUS Failed = BuildFormPackageList(HEALTH_FORMSET, B.Data(), B.Size(), &TABLE, 1, &List); EFI_ERROR(Failed)) return Failed;
  void* Interface = nullptr;
  EFI_STATUS Status = BootServices()->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &Interface);
  // The list is freed below on both paths, so a missing HII database doesn't leak it.
  if (!EFI_ERROR(Status)) {
    auto* Database = static_cast<EFI_HII_DATABASE_PROTOCOL*>(Interface);
    Status = Database->NewPackageList(Database, List, DriverHandle, &gDriver->Forms);
  }
  (void)BootServices()->FreePool(List);
  return Status;
}

// The order matters: controllers are disconnected while the binding is still installed, because
// this calls Stop, and Stop reads gDriver. The image goes after its protocols, and gDriver is
// deleted last.
void Remove() {
  if (gDriver->Forms != nullptr) {
    void* Interface = nullptr;
    if (!EFI_ERROR(BootServices()->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &Interface))) {
      auto* Database = static_cast<EFI_HII_DATABASE_PROTOCOL*>(Interface);
      (void)Database->RemovePackageList(Database, gDriver->Forms);
    }
  }
  for (auto& Controller : gDriver->Controllers) {
    // A null handle belongs to a controller that was never installed, as happens when
    // InstallHealthDriver gave up at an earlier one.
    if (Controller->Handle == nullptr) continue;
    (void)BootServices()->DisconnectController(Controller->Handle, nullptr, nullptr);
    (void)UninstallProtocols(Controller->Handle, {{&EFI_DEVICE_PATH_PROTOCOL::GUID, Controller->Path.data()},
                                                  {&HEALTH_DEVICE, &Controller->Marker}});
  }
  (void)UninstallProtocols(gDriver->Image.Handle(), {{&EFI_DRIVER_BINDING_PROTOCOL::GUID, &gDriver->Binding},
                                                     {&EFI_DRIVER_HEALTH_PROTOCOL::GUID, &gDriver->Health}});
  gDriver->Image.Uninstall();
  delete gDriver;
  gDriver = nullptr;
}

}  // namespace

EFI_STATUS InstallHealthDriver(std::string_view States, std::string* Error) {
  auto Driver = std::make_unique<HEALTH_DRIVER>();
  for (unsigned Number = 0; !States.empty(); ++Number) {
    const size_t Comma = States.find(',');
    const std::string_view Name = States.substr(0, Comma);
    // From "repair,failed" the first round takes "repair" and leaves "failed", and the second
    // leaves nothing, which ends the loop. A trailing comma is therefore accepted, but an empty
    // name between two commas is refused. An empty list gives a driver without controllers.
    States = Comma == std::string_view::npos ? std::string_view() : States.substr(Comma + 1);
    auto Controller = std::make_unique<CONTROLLER>();
    // The whole list is parsed before anything is installed, so a bad name needs no cleanup. Error
    // must not be null.
    if (!ParseState(Name, &Controller->State)) {
      *Error = "no driver-health state '" + std::string(Name) + "'";
      return EFI_INVALID_PARAMETER;
    }
    Controller->Number = Number;
    // The controller's number serves as its PCI function: the first is Pci(0x6,0), the second
    // Pci(0x6,1).
    Controller->Path = PathFromText(FromUtf8("PciRoot(0x0)/Pci(0x6," + std::to_string(Number) + ")").c_str());
    Driver->Controllers.push_back(std::move(Controller));
  }
  EFI_STATUS Status = Driver->Image.Install({u"SampleHealthDxe", HEALTH_FILE, "Tessel/HostFirmware/SampleHealthDxe.pdb",
                                             IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::INSIDE, nullptr});
  if (EFI_ERROR(Status)) return Status;
  EFI_HANDLE Handle = Driver->Image.Handle();
  Driver->Binding = {Supported, Start, Stop, 0x10, Handle, Handle};
  Driver->Health = {GetHealthStatus, Repair};
  Status = InstallProtocols(&Handle, {{&EFI_DRIVER_BINDING_PROTOCOL::GUID, &Driver->Binding},
                                      {&EFI_DRIVER_HEALTH_PROTOCOL::GUID, &Driver->Health}});
  if (EFI_ERROR(Status)) {
    Driver->Image.Uninstall();
    return Status;
  }
  // This has to precede the loop below, since connecting a controller calls Supported and Start,
  // which search gDriver.
  gDriver = Driver.release();
  // Registering the removal now means that a failure in the loop or in RegisterForms still leaves
  // the installed part to be removed later.
  AtUninstall([] {
    if (gDriver != nullptr) Remove();
  });
  for (auto& Controller : gDriver->Controllers) {
    Status = InstallProtocols(&Controller->Handle, {{&EFI_DEVICE_PATH_PROTOCOL::GUID, Controller->Path.data()},
                                                    {&HEALTH_DEVICE, &Controller->Marker}});
    if (EFI_ERROR(Status)) return Status;
    (void)BootServices()->ConnectController(Controller->Handle, nullptr, nullptr, TRUE);
  }
  return RegisterForms(Handle);
}

}  // namespace hostfw
