// The small details: bus-specific driver overrides, the supported UEFI
// version, USB interfaces, debug support and partition information.
#include "devpath/devpath.h"
#include "platform/uefi/protocols/bus_driver_override.h"
#include "platform/uefi/protocols/debug_support.h"
#include "platform/uefi/protocols/driver_supported_efi_version.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/partition_info.h"
#include "platform/uefi/protocols/usb_io.h"
#include "shell/commands/drivers/detail_text.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/append_formatted.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/protocol_name_formats.h"

CHAR16* BusSpecificDriverOverrideDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  if (!Verbose) return nullptr;
  auto* Override = PeekProtocol<EFI_BUS_SPECIFIC_DRIVER_OVERRIDE_PROTOCOL>(Handle);
  if (Override == nullptr) return nullptr;
  DETAIL_TEXT Text;
  // GetDriver reads and writes Image: null asks for the first driver, and each later call passes
  // the last one to get the next.
  EFI_HANDLE Image = nullptr;
  // A driver that hands out the same image again would never end the walk:
  // no system has more override drivers than handles.
  for (UINTN Step = 0; Step < NextFreeHandleNumber() && !EFI_ERROR(Override->GetDriver(Override, &Image)); ++Step) {
    auto* Loaded = PeekProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Image);
    // An image handle without the loaded-image protocol ends the walk, but the lines added so far
    // are kept.
    if (Loaded == nullptr) break;
    POOL_PTR<CHAR16> Path(ConvertDevicePathToText(Loaded->FilePath, TRUE, TRUE));
    Text.Add(STR_PN_OVERRIDE_DRIVER, HandleToIndex(Image), Path.Get());
  }
  // When the walk added no line the text is empty, and the result is nullptr.
  return Text.Release();
}

// The text is the same in both modes, so the second parameter has no name. Eight digits are padded
// with zeros: 0x20046 shows as 0x00020046.
CHAR16* SupportedEfiVersionDetail(EFI_HANDLE Handle, BOOLEAN) {
  auto* Version = PeekProtocol<EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL>(Handle);
  if (Version == nullptr) return nullptr;
  return AppendFormatted(nullptr, u"0x%08x", static_cast<UINTN>(Version->FirmwareVersion));
}

// Has only a verbose form. The values come from a call to the protocol, not from fields of its
// interface, so a failing call also means no detail.
CHAR16* UsbIoDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  if (!Verbose) return nullptr;
  auto* Usb = PeekProtocol<EFI_USB_IO_PROTOCOL>(Handle);
  EFI_USB_INTERFACE_DESCRIPTOR Interface = {};
  if (Usb == nullptr || EFI_ERROR(Usb->UsbGetInterfaceDescriptor(Usb, &Interface))) return nullptr;
  DETAIL_TEXT Text;
  Text.Add(STR_PN_USB_IO, static_cast<UINTN>(Interface.InterfaceNumber), static_cast<UINTN>(Interface.InterfaceClass),
           static_cast<UINTN>(Interface.InterfaceSubClass), static_cast<UINTN>(Interface.InterfaceProtocol));
  return Text.Release();
}

CHAR16* DebugSupportDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  if (!Verbose) return nullptr;
  auto* Debug = PeekProtocol<EFI_DEBUG_SUPPORT_PROTOCOL>(Handle);
  if (Debug == nullptr) return nullptr;
  // Three instruction sets have names here. For any other, Name stays nullptr and selects the
  // branch that prints the number: an Isa of 0x8664 is shown as 0x8664.
  const CHAR16* Name = Debug->Isa == IsaIa32 ? u"IA-32" : Debug->Isa == IsaIpf ? u"IPF" : Debug->Isa == IsaEbc ? u"EBC" : nullptr;
  DETAIL_TEXT Text;
  if (Name != nullptr) {
    Text.Add(STR_PN_DEBUG_SUPPORT_ISA, Name);
  } else {
    // Any other instruction set is shown by its number.
    POOL_PTR<CHAR16> Number(AppendFormatted(nullptr, u"0x%x", static_cast<UINTN>(Debug->Isa)));
    // Without this check a missing number would reach the format as a null string.
    if (!Number) return nullptr;
    Text.Add(STR_PN_DEBUG_SUPPORT_UNKNOWN, Number.Get());
  }
  return Text.Release();
}

CHAR16* PartitionInfoDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  if (!Verbose) return nullptr;
  auto* Partition = PeekProtocol<EFI_PARTITION_INFO_PROTOCOL>(Handle);
  // Type indexes the table of three below, so a value above 2 must be turned away before the
  // lookup.
  if (Partition == nullptr || Partition->Type > 2) return nullptr;
  // The order follows the values of Type: 0 other, 1 MBR, 2 GPT.
  static constexpr EFI_STRING_ID TYPES[] = {STR_PN_PARTITION_OTHER, STR_PN_PARTITION_MBR, STR_PN_PARTITION_GPT};
  DETAIL_TEXT Text;
  Text.Add(TYPES[Partition->Type]);
  Text.AddLiteral(u"\r\n");
  // Only a System value of exactly 1 counts as a system partition. Type 2 with System 1 gives the
  // GPT text, a line break and the "yes" text.
  Text.Add(Partition->System == 1 ? STR_PN_SYSTEM_PARTITION_YES : STR_PN_SYSTEM_PARTITION_NO);
  return Text.Release();
}
