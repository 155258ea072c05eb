#include "portico/bootlib/connect_all.h"

#include "devpath/devpath.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/uefi/dxe_services.h"
#include "portico/bootlib/option_variables.h"

namespace {

// A dispatcher that keeps finding drivers stops being asked after this many
// rounds.
constexpr UINTN MAX_DISPATCH_ROUNDS = 16;

const DXE_SERVICES* DxeServices() {
  for (UINTN I = 0; I < gST->NumberOfTableEntries; ++I) {
    if (CompareMem(&gST->ConfigurationTable[I].VendorGuid, &DXE_SERVICES_TABLE_GUID, sizeof(EFI_GUID)) == 0) {
      return static_cast<const DXE_SERVICES*>(gST->ConfigurationTable[I].VendorTable);
    }
  }
  return nullptr;
}

void ConnectEveryHandle() {
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandles(AllHandles, nullptr);
  if (Handles.IsError()) return;
  for (EFI_HANDLE Handle : Handles.Value()) (void)gBS->ConnectController(Handle, nullptr, nullptr, TRUE);
}

void ConnectVariablePaths(const CHAR16* Name) {
  STATUS_OR<VARIABLE_BYTES> Bytes = ReadGlobalVariable(Name);
  if (Bytes.IsError() || Bytes.Value().Size == 0) return;
  const auto* Paths = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Bytes.Value().Data.Get());
  if (EFI_ERROR(ValidateDevicePath(Paths, Bytes.Value().Size))) return;
  const EFI_DEVICE_PATH_PROTOCOL* Next = Paths;
  while (Next != nullptr) {
    UINTN Size = 0;
    DEVICE_PATH_PTR Instance(GetNextDevicePathInstance(&Next, &Size));
    if (!Instance) break;
    (void)ConnectDevicePath(Instance.Get());
  }
}

}  // namespace

EFI_STATUS ConnectDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  EFI_HANDLE Previous = nullptr;
  // Each round connects the handle that owns the longest known part of the
  // path, which may make children that own more of it; a round that finds
  // the same handle again has reached as far as the drivers go.
  for (UINTN Round = 0; Round < DEVICE_PATH_MAX_SIZE / DEVICE_PATH_NODE_HEADER_SIZE; ++Round) {
    auto* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path);
    EFI_HANDLE Handle = nullptr;
    if (EFI_ERROR(gBS->LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::GUID, &Remaining, &Handle))) {
      return Round == 0 ? EFI_NOT_FOUND : EFI_SUCCESS;
    }
    if (Handle == Previous) return EFI_SUCCESS;
    Previous = Handle;
    (void)gBS->ConnectController(Handle, nullptr, IsDevicePathEnd(Remaining) ? nullptr : Remaining, FALSE);
    if (IsDevicePathEnd(Remaining)) return EFI_SUCCESS;
  }
  return EFI_SUCCESS;
}

void ConnectConsoleVariables() {
  ConnectVariablePaths(u"ConIn");
  ConnectVariablePaths(u"ConOut");
  ConnectVariablePaths(u"ErrOut");
}

void ConnectAllControllers() {
  ConnectConsoleVariables();
  ConnectEveryHandle();
  if (const DXE_SERVICES* Services = DxeServices(); Services != nullptr) {
    for (UINTN Round = 0; Round < MAX_DISPATCH_ROUNDS && Services->Dispatch() == EFI_SUCCESS; ++Round) {
      ConnectEveryHandle();
    }
  }
  ConnectConsoleVariables();
}
