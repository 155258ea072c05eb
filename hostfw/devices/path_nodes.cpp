/*
 * Builds binary device paths, either node by node with PATH_BUILDER or from text with
 * PathFromText. Each node method zeroes a node, sets its own fields and passes it to Add with its
 * type and subtype, returning the builder so that calls can be chained.
 */
#include "hostfw/devices/path_nodes.h"

#include "devpath/devpath.h"
#include "hostfw/core/device_path_nodes.h"
#include "hostfw/core/host_services.h"

namespace hostfw {

PATH_BUILDER& PATH_BUILDER::PciRoot(UINT32 Uid) {
  ACPI_HID_NODE Node{};
  // PNP0A03 is the ACPI id of a PCI host bridge.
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

PATH_BUILDER& PATH_BUILDER::AcpiAdr(UINT32 Adr) {
  ACPI_ADR_NODE Node{};
  Node.Adr = Adr;
  return Add(Node, ACPI_DEVICE_PATH, ACPI_ADR_DP);
}

PATH_BUILDER& PATH_BUILDER::FirmwareVolume(const EFI_GUID& Volume) {
  GUID_NODE Node{};
  Node.Guid = Volume;
  return Add(Node, MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP);
}

PATH_BUILDER& PATH_BUILDER::FirmwareFile(const EFI_GUID& File) {
  GUID_NODE Node{};
  Node.Guid = File;
  return Add(Node, MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP);
}

PATH_BUILDER& PATH_BUILDER::Append(const EFI_DEVICE_PATH_PROTOCOL* Prefix) {
  if (Prefix != nullptr) AppendPathBody(Path, Prefix);
  return *this;
}

// Works on a copy, so the builder can be extended and finished again. The end node's last two
// bytes are its length, 4, low byte first.
std::vector<UINT8> PATH_BUILDER::Finish() const {
  std::vector<UINT8> Out = Path;
  Out.insert(Out.end(), {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0});
  return Out;
}

// An empty vector means the text could not be converted. The converted path is pool memory, so it
// is copied out and then freed, which needs working boot services.
std::vector<UINT8> PathFromText(const char16_t* Text) {
  EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
  if (EFI_ERROR(ConvertTextToDevicePath(reinterpret_cast<const CHAR16*>(Text), &Path)) || Path == nullptr) return {};
  const auto* Bytes = reinterpret_cast<const UINT8*>(Path);
  std::vector<UINT8> Out(Bytes, Bytes + GetDevicePathSize(Path));
  (void)SystemTable()->BootServices->FreePool(Path);
  return Out;
}

}  // namespace hostfw
