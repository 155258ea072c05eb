/*
 * Installs and removes groups of one to four protocols through the boot services, and keeps the
 * undo actions that take devices down again. Devices hand an undo to AtUninstall as they come up;
 * UninstallDevices runs the list from the back, so a later device goes before the ones it may rest
 * on, and resets the port numbering last.
 */
#include "hostfw/devices/installer.h"

#include "hostfw/core/host_services.h"
#include "hostfw/devices/devices.h"

namespace hostfw {

namespace {

std::vector<std::function<void()>>& Undos() {
  // Built on first use, so an undo can be registered even while another file's statics are being
  // initialized.
  static std::vector<std::function<void()>> List;
  return List;
}

// The boot services take the GUIDs as non-const pointers in the variadic list.
void* G(const PROTOCOL_ENTRY& E) { return const_cast<EFI_GUID*>(E.Guid); }

}  // namespace

EFI_BOOT_SERVICES* BootServices() {
  EFI_SYSTEM_TABLE* Table = SystemTable();
  return Table == nullptr ? nullptr : Table->BootServices;
}

EFI_STATUS InstallProtocols(EFI_HANDLE* Handle, const std::vector<PROTOCOL_ENTRY>& E) {
  EFI_BOOT_SERVICES* Bs = BootServices();
  if (Bs == nullptr) return EFI_NOT_READY;
  // A variadic call has its argument count fixed at compile time, hence one case per size: GUID
  // and interface pairs, closed by a null. An empty list or one of five entries gives
  // EFI_INVALID_PARAMETER.
  switch (E.size()) {
    case 1:
      return Bs->InstallMultipleProtocolInterfaces(Handle, G(E[0]), E[0].Interface, nullptr);
    case 2:
      return Bs->InstallMultipleProtocolInterfaces(Handle, G(E[0]), E[0].Interface, G(E[1]), E[1].Interface, nullptr);
    case 3:
      return Bs->InstallMultipleProtocolInterfaces(Handle, G(E[0]), E[0].Interface, G(E[1]), E[1].Interface, G(E[2]),
                                                   E[2].Interface, nullptr);
    case 4:
      return Bs->InstallMultipleProtocolInterfaces(Handle, G(E[0]), E[0].Interface, G(E[1]), E[1].Interface, G(E[2]),
                                                   E[2].Interface, G(E[3]), E[3].Interface, nullptr);
    default:
      return EFI_INVALID_PARAMETER;
  }
}

EFI_STATUS UninstallProtocols(EFI_HANDLE Handle, const std::vector<PROTOCOL_ENTRY>& E) {
  EFI_BOOT_SERVICES* Bs = BootServices();
  if (Bs == nullptr) return EFI_NOT_READY;
  // The entries must carry the same interface pointers as at installation, since the boot services
  // match GUID and pointer together.
  switch (E.size()) {
    case 1:
      return Bs->UninstallMultipleProtocolInterfaces(Handle, G(E[0]), E[0].Interface, nullptr);
    case 2:
      return Bs->UninstallMultipleProtocolInterfaces(Handle, G(E[0]), E[0].Interface, G(E[1]), E[1].Interface, nullptr);
    case 3:
      return Bs->UninstallMultipleProtocolInterfaces(Handle, G(E[0]), E[0].Interface, G(E[1]), E[1].Interface, G(E[2]),
                                                     E[2].Interface, nullptr);
    case 4:
      return Bs->UninstallMultipleProtocolInterfaces(Handle, G(E[0]), E[0].Interface, G(E[1]), E[1].Interface, G(E[2]),
                                                     E[2].Interface, G(E[3]), E[3].Interface, nullptr);
    default:
      return EFI_INVALID_PARAMETER;
  }
}

void AtUninstall(std::function<void()> Undo) { Undos().push_back(std::move(Undo)); }

void UninstallDevices() {
  auto& List = Undos();
  while (!List.empty()) {
    // The undo is moved out and popped before it runs, so one that calls AtUninstall itself cannot
    // disturb the loop; what it adds runs next.
    std::function<void()> Undo = std::move(List.back());
    List.pop_back();
    Undo();
  }
  ResetVolumePorts();
}

}  // namespace hostfw
