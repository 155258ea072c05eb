#include "hostfw/devices/path_nodes.h"

namespace hostfw {

PATH_BUILDER& PATH_BUILDER::PciRoot(UINT32 Uid) {
  ACPI_HID_NODE Node{};
  Node.Hid = EisaPnpId(0x0A03);
  Node.Uid = Uid;
  return Add(Node, ACPI_DEVICE_PATH, ACPI_DP);
}

PATH_BUILDER& PATH_BUILDER::Pci(UINT8 Device, UINT8 Function) {
  PCI_NODE Node{};
  Node.Device = Device;
  Node.Function = Function;
  return Add(Node, HARDWARE_DEVICE_PATH, HW_PCI_DP);
}

std::vector<UINT8> PATH_BUILDER::Finish() const {
  std::vector<UINT8> Out = Path;
  Out.insert(Out.end(), {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0});
  return Out;
}

}  // namespace hostfw
