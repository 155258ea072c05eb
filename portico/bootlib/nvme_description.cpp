// An NVMe namespace by its controller's identify data: model, serial and the
// namespace's number.
#include "devpath/devpath.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/nvme_pass_thru.h"
#include "portico/bootlib/boot_description.h"
#include "portico/bootlib/description_text.h"
#include "shell/lib/formatter.h"

namespace {

// The namespace node of the path, or nullptr.
const EFI_DEVICE_PATH_PROTOCOL* NamespaceNode(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    // The length test lets DescribeNvmeNamespace copy the whole structure out of the node; a
    // shorter node is skipped and the walk goes on.
    if (DevicePathType(Node) == MESSAGING_DEVICE_PATH && DevicePathSubType(Node) == MSG_NVME_NAMESPACE_DP &&
        DevicePathNodeLength(Node) >= sizeof(NVME_NAMESPACE_DEVICE_PATH)) {
      return Node;
    }
  }
  return nullptr;
}

// The pass-through of the controller that the path leads through.
EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL* PassThruOf(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  // LocateDevicePath moves the pointer it is given past the part that it matched, so it gets a
  // local one and Path stays at the start. The cast only satisfies the signature.
  auto* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path);
  EFI_HANDLE Controller = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL::GUID, &Remaining, &Controller))) {
    return nullptr;
  }
  STATUS_OR<EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL*> PassThru =
      HandleProtocolOf<EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL>(Controller);
  return PassThru.IsError() ? nullptr : PassThru.Value();
}

// Sends one Identify command to the controller's admin queue. Data must hold NVME_IDENTIFY_SIZE
// bytes; its contents count only when the result is true.
bool IdentifyController(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL* PassThru, UINT8* Data) {
  EFI_NVM_EXPRESS_COMMAND Command = {};
  Command.Cdw0 = NVME_ADMIN_IDENTIFY_CMD;
  // Marks Cdw10 as supplied; it carries the choice of the controller's data over a namespace's.
  Command.Flags = CDW10_VALID;
  Command.Cdw10 = NVME_IDENTIFY_CONTROLLER;
  EFI_NVM_EXPRESS_COMPLETION Completion = {};
  EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET Packet = {};
  // The timeout counts units of 100 ns, so 50,000,000 of them make 5 s.
  Packet.CommandTimeout = 50000000;  // 5 s
  Packet.TransferBuffer = Data;
  Packet.TransferLength = NVME_IDENTIFY_SIZE;
  Packet.QueueType = NVME_ADMIN_QUEUE;
  Packet.NvmeCmd = &Command;
  Packet.NvmeCompletion = &Completion;
  // Namespace 0 is passed because the request concerns the controller itself. With no event given
  // the call blocks, which is why Command, Completion and Packet can live on the stack.
  return !EFI_ERROR(PassThru->PassThru(PassThru, 0, &Packet, nullptr));
}

}  // namespace

// Builds model, serial and namespace number, separated by spaces. The number comes from the device
// path and the other two from the controller, so both must be available; any failure gives nullptr
// and no partial text.
CHAR16* DescribeNvmeNamespace(EFI_HANDLE Handle) {
  STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Handle);
  if (Path.IsError()) return nullptr;
  const EFI_DEVICE_PATH_PROTOCOL* Node = NamespaceNode(Path.Value());
  // The controller is looked up only for a path with a namespace node, so other devices are never
  // sent a command.
  EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL* PassThru = Node == nullptr ? nullptr : PassThruOf(Path.Value());
  if (PassThru == nullptr) return nullptr;
  POOL_PTR<UINT8> Data(static_cast<UINT8*>(AllocateZeroPool(NVME_IDENTIFY_SIZE)));
  if (!Data || !IdentifyController(PassThru, Data.Get())) return nullptr;
  NVME_NAMESPACE_DEVICE_PATH Namespace;
  CopyMem(&Namespace, Node, sizeof(Namespace));
  // Ten digits for the largest 32-bit number plus the NUL need 11 places.
  CHAR16 Number[12];
  (void)FormatText(Number, sizeof(Number), u"%u", Namespace.NamespaceId);
  STRING_BUILDER Text;
  // The chain stops at the first append that fails, so the order of the terms is also the order of
  // the text.
  if (!AppendAsciiField(Text, Data.Get() + NVME_IDENTIFY_MODEL_OFFSET, NVME_IDENTIFY_MODEL_SIZE) ||
      !Text.TryAppendChar(u' ') ||
      !AppendAsciiField(Text, Data.Get() + NVME_IDENTIFY_SERIAL_OFFSET, NVME_IDENTIFY_SERIAL_SIZE) ||
      !Text.TryAppendChar(u' ') || !Text.TryAppend(Number)) {
    return nullptr;
  }
  return TidyResult(Text);
}
