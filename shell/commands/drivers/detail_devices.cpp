// The bus and storage details: Block I/O media, PCI root bridges and PCI
// functions.
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/pci_io.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"
#include "shell/commands/drivers/detail_text.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/resource_descriptors.h"
#include "shell/lib/protocol_name_formats.h"

namespace {

// The standard header at the start of PCI configuration space; device-specific registers follow
// it.
constexpr UINTN PCI_HEADER_BYTES = 64;

}  // namespace

// There is no short form: without Verbose the result is null, as it is for a handle without the
// protocol or without media data.
CHAR16* BlockIoDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  if (!Verbose) return nullptr;
  auto* BlockIo = PeekProtocol<EFI_BLOCK_IO_PROTOCOL>(Handle);
  if (BlockIo == nullptr || BlockIo->Media == nullptr) return nullptr;
  // A read of nothing lets the driver notice a changed medium first.
  (void)BlockIo->ReadBlocks(BlockIo, BlockIo->Media->MediaId, 0, 0, nullptr);
  // The fields are taken after the read above, since the driver may update the media data during
  // that call.
  const EFI_BLOCK_IO_MEDIA& Media = *BlockIo->Media;
  DETAIL_TEXT Text;
  // LastBlock is an address and not a count, hence the + 1: a LastBlock of 2047 with 512-byte
  // blocks gives 2048 x 512 = 1048576 bytes.
  Text.Add(STR_PN_BLOCK_IO_MEDIA, Media.RemovableMedia ? u"Removable " : u"Fixed ",
           Media.MediaPresent ? u"" : u"not-present ", static_cast<UINTN>(Media.MediaId),
           static_cast<UINTN>(Media.BlockSize), Media.LastBlock, (Media.LastBlock + 1) * Media.BlockSize,
           Media.LogicalPartition ? u"partition" : u"raw", Media.ReadOnly ? u"ro" : u"rw",
           Media.WriteCaching ? u"cached" : u"!cached");
  return Text.Release();
}

// The parent and segment lines come straight from the protocol's fields. Attributes and resources
// need calls that may fail, and a failure leaves out only the lines that depend on it.
CHAR16* RootBridgeDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  auto* Bridge = PeekProtocol<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>(Handle);
  if (Bridge == nullptr) return nullptr;
  if (!Verbose) return StrDup(u"PciRootBridgeIo");
  DETAIL_TEXT Text;
  Text.Add(STR_PN_ROOT_BRIDGE_PARENT, Bridge->ParentHandle);
  Text.Add(STR_PN_ROOT_BRIDGE_SEGMENT, static_cast<UINTN>(Bridge->SegmentNumber));
  UINT64 Supports = 0, Attributes = 0;
  if (!EFI_ERROR(Bridge->GetAttributes(Bridge, &Supports, &Attributes))) {
    Text.Add(STR_PN_ROOT_BRIDGE_ATTRIBUTES, Attributes);
    Text.Add(STR_PN_ROOT_BRIDGE_SUPPORTS, Supports);
  }
  VOID* Resources = nullptr;
  // The descriptor list remains the bridge's own: by the UEFI specification the caller may only
  // read it and must not free it, so no POOL_PTR holds it.
  if (!EFI_ERROR(Bridge->Configuration(Bridge, &Resources)) && Resources != nullptr) {
    Text.Add(STR_PN_ROOT_BRIDGE_TITLE);
    ForEachAddressDescriptor(Resources, [&](const ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR& Descriptor) {
      Text.AddLiteral(u"\r\n");
      // A resource type other than these three gets no label, but its flags, range and granularity
      // are still printed.
      if (Descriptor.ResourceType == ACPI_ADDRESS_SPACE_TYPE_MEMORY) Text.Add(STR_PN_ROOT_BRIDGE_MEMORY);
      if (Descriptor.ResourceType == ACPI_ADDRESS_SPACE_TYPE_IO) Text.Add(STR_PN_ROOT_BRIDGE_IO);
      if (Descriptor.ResourceType == ACPI_ADDRESS_SPACE_TYPE_BUS) Text.Add(STR_PN_ROOT_BRIDGE_BUS);
      // Formatting turns %%H and %%N into %H and %N, which stay in the text as highlight marks for
      // a later print.
      Text.AddLiteral(u"%%H%02x    %016lx  %016lx  %02x%%N", static_cast<UINTN>(Descriptor.TypeSpecificFlags),
                      Descriptor.RangeMinimum, Descriptor.RangeMaximum, Descriptor.Granularity);
    });
  }
  return Text.Release();
}

CHAR16* PciIoDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  if (!Verbose) return nullptr;
  auto* PciIo = PeekProtocol<EFI_PCI_IO_PROTOCOL>(Handle);
  UINT8 Header[PCI_HEADER_BYTES] = {};
  UINTN Segment = 0, Bus = 0, Device = 0, Function = 0;
  // The null test must come first, because the calls after it go through PciIo. If either call
  // fails there is no detail at all, so a partly read header is not shown.
  if (PciIo == nullptr || EFI_ERROR(PciIo->Pci.Read(PciIo, EfiPciIoWidthUint8, 0, PCI_HEADER_BYTES, Header)) ||
      EFI_ERROR(PciIo->GetLocation(PciIo, &Segment, &Bus, &Device, &Function))) {
    return nullptr;
  }
  // Configuration space is little-endian: the bytes 34 12 give 0x34 | (0x12 << 8) = 0x1234.
  const UINTN Vendor = Header[0] | (static_cast<UINTN>(Header[1]) << 8);
  const UINTN DeviceId = Header[2] | (static_cast<UINTN>(Header[3]) << 8);
  DETAIL_TEXT Text;
  // Header bytes 9, 10 and 11 are the programming interface, the subclass and the base class.
  Text.Add(STR_PN_PCI_IO, Segment, Bus, Device, Function, PciIo->RomSize, PciIo->RomImage, Vendor, DeviceId,
           static_cast<UINTN>(Header[9]), static_cast<UINTN>(Header[10]), static_cast<UINTN>(Header[11]));
  for (UINTN I = 0; I < PCI_HEADER_BYTES; ++I) {
    // A new row begins at bytes 0, 16, 32 and 48, so the 64 bytes fill four rows of 16.
    Text.AddLiteral(I % 16 == 0 ? u"\r\n       %02x" : u"%02x", static_cast<UINTN>(Header[I]));
  }
  return Text.Release();
}
