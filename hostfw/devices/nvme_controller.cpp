/*
 * Installs a simulated NVMe controller whose Pass Thru protocol answers one admin command,
 * identify controller, and lists one namespace. InstallNvmeController builds the controller's path
 * and the namespace's path, installs the protocols on a new handle and registers their removal.
 * The count of installed controllers supplies the PCI function number, so the first is Pci(0x5,0)
 * and the second Pci(0x5,1).
 */
#include "hostfw/devices/nvme_controller.h"

#include <cstring>
#include <string>

#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "hostfw/devices/utf8.h"
#include "platform/uefi/protocols/nvme_pass_thru.h"

namespace hostfw {

namespace {

constexpr UINT32 NAMESPACE_ID = 1;
// The value a caller passes to start the namespace enumeration.
constexpr UINT32 NO_NAMESPACE = 0xFFFFFFFF;

// One heap block holds all that the installed interfaces point to, so it must outlive their
// installation.
struct NVME_CONTROLLER {
  EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL Protocol;
  EFI_NVM_EXPRESS_PASS_THRU_MODE Mode;
  std::vector<UINT8> Path;
};

UINT8 gControllers = 0;

// Pads with spaces and writes no NUL, as NVMe identify strings require; text longer than the field
// is cut.
void PutField(UINT8* Data, size_t Size, const char* Text) {
  const size_t Length = std::strlen(Text);
  for (size_t I = 0; I < Size; ++I) Data[I] = I < Length ? static_cast<UINT8>(Text[I]) : ' ';
}

EFI_STATUS EFIAPI PassThru(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL*, UINT32 NamespaceId,
                           EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET* Packet, EFI_EVENT) {
  if (Packet == nullptr || Packet->NvmeCmd == nullptr) return EFI_INVALID_PARAMETER;
  const EFI_NVM_EXPRESS_COMMAND& Command = *Packet->NvmeCmd;
  // The opcode is the low byte of Cdw0, and Cdw10 counts only when its valid flag is set. Identify
  // controller concerns no namespace, hence NamespaceId 0.
  const bool Identify = Packet->QueueType == NVME_ADMIN_QUEUE && NamespaceId == 0 &&
                        (Command.Cdw0 & 0xFF) == NVME_ADMIN_IDENTIFY_CMD && (Command.Flags & CDW10_VALID) != 0 &&
                        Command.Cdw10 == NVME_IDENTIFY_CONTROLLER;
  if (!Identify) return EFI_UNSUPPORTED;
  if (Packet->TransferBuffer == nullptr || Packet->TransferLength < NVME_IDENTIFY_SIZE) return EFI_BAD_BUFFER_SIZE;
  auto* Data = static_cast<UINT8*>(Packet->TransferBuffer);
  // Clears the whole structure first, so every field not set below reads as zero.
  std::memset(Data, 0, NVME_IDENTIFY_SIZE);
  PutField(Data + NVME_IDENTIFY_SERIAL_OFFSET, NVME_IDENTIFY_SERIAL_SIZE, "TSN00001");
  PutField(Data + NVME_IDENTIFY_MODEL_OFFSET, NVME_IDENTIFY_MODEL_SIZE, "Tessel NVMe Disk");
  if (Packet->NvmeCompletion != nullptr) *Packet->NvmeCompletion = {};
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetNextNamespace(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL*, UINT32* NamespaceId) {
  if (NamespaceId == nullptr) return EFI_INVALID_PARAMETER;
  // The first call turns 0xFFFFFFFF into 1; passing that 1 back ends the enumeration with
  // EFI_NOT_FOUND.
  if (*NamespaceId != NO_NAMESPACE) return EFI_NOT_FOUND;
  *NamespaceId = NAMESPACE_ID;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI BuildDevicePath(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL*, UINT32, EFI_DEVICE_PATH_PROTOCOL**) {
  return EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI GetNamespace(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL*, EFI_DEVICE_PATH_PROTOCOL*, UINT32*) {
  return EFI_UNSUPPORTED;
}

}  // namespace

EFI_STATUS InstallNvmeController(std::vector<UINT8>* NamespacePath) {
  auto* Controller = new NVME_CONTROLLER{};
  Controller->Mode = {0x3, 0, 0x00010400};  // physical and logical, NVMe 1.4
  Controller->Protocol = {&Controller->Mode, PassThru, GetNextNamespace, BuildDevicePath, GetNamespace};
  const std::string Pci = "PciRoot(0x0)/Pci(0x5," + std::to_string(gControllers) + ")";
  Controller->Path = PathFromText(FromUtf8(Pci).c_str());
  *NamespacePath = PathFromText(FromUtf8(Pci + "/NVMe(0x1,00-00-00-00-00-00-00-00)").c_str());
  // PathFromText reports failure as an empty vector. Nothing is installed yet, so deleting the
  // controller is enough.
  if (Controller->Path.empty() || NamespacePath->empty()) {
    delete Controller;
    return EFI_INVALID_PARAMETER;
  }
  EFI_HANDLE Handle = nullptr;
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_DEVICE_PATH_PROTOCOL::GUID, Controller->Path.data()},
                                               {&EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL::GUID, &Controller->Protocol}};
  const EFI_STATUS Status = InstallProtocols(&Handle, Entries);
  if (EFI_ERROR(Status)) {
    delete Controller;
    return Status;
  }
  // Counted only after success, so a failed installation uses up no function number.
  ++gControllers;
  // Entries holds pointers into Controller, so the protocols are uninstalled before it is deleted.
  AtUninstall([Handle, Controller, Entries] {
    (void)UninstallProtocols(Handle, Entries);
    delete Controller;
    --gControllers;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
