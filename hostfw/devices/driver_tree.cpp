/*
 * Installs the drivers before any PCI root bridge, so that connecting a bridge finds them in
 * place. The steps are chained through Status: the first failure skips the remaining ones and is
 * returned.
 */
#include "hostfw/devices/driver_tree.h"

#include <utility>

#include "hostfw/devices/debug_support.h"
#include "hostfw/devices/display_driver.h"
#include "hostfw/devices/idle_driver.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/loop_driver.h"
#include "hostfw/devices/network_driver.h"
#include "hostfw/devices/pci_bus_driver.h"
#include "hostfw/devices/pci_root_bridge.h"

namespace hostfw {

namespace {

constexpr PCI_LOCATION NETWORK_FUNCTION = {0, 0x03, 0};

}  // namespace

EFI_STATUS InstallDriverTree(const SAMPLE_DATA& Data, std::vector<PCI_CONFIG_SPACE> Spaces) {
  SetSampleData(Data);
  EFI_HANDLE NetworkImage = nullptr;
  EFI_STATUS Status = InstallPciBusDriver();
  if (!EFI_ERROR(Status)) Status = InstallDisplayDriver();
  if (!EFI_ERROR(Status)) Status = InstallNetworkDriver(&NetworkImage);
  if (!EFI_ERROR(Status)) Status = InstallIdleDriver();
  if (!EFI_ERROR(Status) && Data.Cycle) Status = InstallLoopDriver();
  if (!EFI_ERROR(Status)) Status = InstallDebugSupport();
  if (EFI_ERROR(Status)) return Status;
  // InstallNetworkDriver supplies NetworkImage, so this has to follow it, and it comes before the
  // first bridge is connected.
  SetOptionRomDriver(NETWORK_FUNCTION, NetworkImage);
  for (PCI_CONFIG_SPACE& Space : Spaces) {
    EFI_HANDLE Bridge = nullptr;
    // Spaces was passed by value, so each configuration space can be moved into its bridge; Space
    // must not be read after this.
    Status = InstallPciRootBridge(std::move(Space), &Bridge);
    if (EFI_ERROR(Status)) return Status;
    // A controller no driver takes is no failure of the tree.
    (void)BootServices()->ConnectController(Bridge, nullptr, nullptr, TRUE);
  }
  return EFI_SUCCESS;
}

}  // namespace hostfw
