// The last resort: a device named by the kind of its path (a floppy, a USB,
// SCSI or SATA disk, a controller) and its media.
#include "devpath/devpath.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "portico/bootlib/boot_description.h"

namespace {

constexpr UINT32 PNP_FLOPPY = EisaPnpId(0x0604);

// Whether only logical-unit nodes follow Node before the end.
bool OnlyUnitsFollow(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  // The walk starts behind Node, so a Node that is itself the last one gives true.
  for (const EFI_DEVICE_PATH_PROTOCOL* Next = NextDevicePathNode(Node); Next != nullptr && !IsDevicePathEnd(Next);
       Next = NextDevicePathNode(Next)) {
    if (DevicePathType(Next) != MESSAGING_DEVICE_PATH || DevicePathSubType(Next) != MSG_DEVICE_LOGICAL_UNIT_DP) {
      return false;
    }
  }
  return true;
}

bool IsFloppy(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  // The length is checked before the copy below, which reads a full ACPI_HID_DEVICE_PATH from the
  // node.
  if (DevicePathType(Node) != ACPI_DEVICE_PATH || DevicePathSubType(Node) != ACPI_DP ||
      DevicePathNodeLength(Node) < sizeof(ACPI_HID_DEVICE_PATH)) {
    return false;
  }
  ACPI_HID_DEVICE_PATH Acpi;
  CopyMem(&Acpi, Node, sizeof(Acpi));
  return Acpi.HID == PNP_FLOPPY;
}

// NoBlocks is the answer for a handle without block I/O; otherwise the media's removable flag
// picks between the other two.
const CHAR16* ByMedia(EFI_HANDLE Handle, const CHAR16* Removable, const CHAR16* Fixed, const CHAR16* NoBlocks) {
  STATUS_OR<EFI_BLOCK_IO_PROTOCOL*> Blocks = HandleProtocolOf<EFI_BLOCK_IO_PROTOCOL>(Handle);
  if (Blocks.IsError()) return NoBlocks;
  return Blocks.Value()->Media->RemovableMedia ? Removable : Fixed;
}

// The first node that decides wins. In a path with a USB hub node, a USB disk node and a unit
// node, the hub is passed over because another USB node follows it, and the disk node gives "USB
// Device". A partition node behind the disk would leave both undecided.
const CHAR16* Classify(EFI_HANDLE Handle, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    if (IsFloppy(Node)) return u"Floppy";
    if (DevicePathType(Node) == HARDWARE_DEVICE_PATH && DevicePathSubType(Node) == HW_CONTROLLER_DP) {
      return ByMedia(Handle, u"Removable Disk", u"Hard Drive", u"Misc Device");
    }
    if (DevicePathType(Node) == MESSAGING_DEVICE_PATH && OnlyUnitsFollow(Node)) {
      switch (DevicePathSubType(Node)) {
        case MSG_USB_DP:
          return u"USB Device";
        case MSG_SCSI_DP:
          return u"SCSI Device";
        case MSG_ATAPI_DP:
        case MSG_SATA_DP:
          return ByMedia(Handle, u"DVD/CDROM", u"Hard Drive", u"Hard Drive");
        default:
          // A messaging node of another kind at this place ends the search without a name.
          return nullptr;
      }
    }
  }
  return nullptr;
}

}  // namespace

CHAR16* DescribeByDevicePath(EFI_HANDLE Handle) {
  STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Handle);
  const CHAR16* Name = Path.IsError() ? nullptr : Classify(Handle, Path.Value());
  // A path that names nothing, or no path at all, still gets a name here, so StrDup is never
  // handed nullptr.
  if (Name == nullptr) {
    Name = HandleProtocolOf<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Handle).IsError() ? u"Misc Device"
                                                                               : u"Non-Block Boot Device";
  }
  return StrDup(Name);
}
