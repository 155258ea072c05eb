/*
 * Implements PCI I/O for a single function by forwarding to its root bridge. InitializePciIo binds
 * a PCI_IO_DEVICE to a bridge and a location and fills the function table; each callback then
 * recovers the device from its This pointer. Configuration accesses add the function's location to
 * the address, while memory, I/O and DMA calls pass their arguments on. Attributes are kept in the
 * device, and InitializePciIo must run before the protocol is published.
 */
#include "hostfw/devices/pci_io_device.h"

namespace hostfw {

namespace {

constexpr UINT64 SUPPORTED_ATTRIBUTES =
    EFI_PCI_IO_ATTRIBUTE_IO | EFI_PCI_IO_ATTRIBUTE_MEMORY | EFI_PCI_IO_ATTRIBUTE_BUS_MASTER;

// Works only while Protocol is the first member of PCI_IO_DEVICE, so that both share one address.
PCI_IO_DEVICE* From(EFI_PCI_IO_PROTOCOL* This) { return reinterpret_cast<PCI_IO_DEVICE*>(This); }

// The plain address form has 8 bits for the register, enough up to 0xFF; from 0x100 on the
// extended form is needed. Offset 0xFC uses the first, 0x100 the second.
UINT64 ConfigAddress(const PCI_IO_DEVICE& Device, UINT32 Offset) {
  return Offset < 0x100 ? EfiPciAddress(Device.Location.Bus, Device.Location.Device, Device.Location.Function, Offset)
                        : EfiPciExtendedAddress(Device.Location.Bus, Device.Location.Device,
                                                Device.Location.Function, Offset);
}

// Checks only the start offset, so 0xFFF passes and 0x1000 fails; width, count, buffer and the end
// of the range are left to the root bridge. The cast relies on both width enumerations numbering
// their values alike.
EFI_STATUS EFIAPI ConfigRead(EFI_PCI_IO_PROTOCOL* This, EFI_PCI_IO_PROTOCOL_WIDTH Width, UINT32 Offset, UINTN Count,
                             VOID* Buffer) {
  if (This == nullptr || Offset >= PCI_CONFIG_SIZE) return EFI_INVALID_PARAMETER;
  PCI_IO_DEVICE* Device = From(This);
  return Device->RootBridge->Pci.Read(Device->RootBridge, static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH>(Width),
                                      ConfigAddress(*Device, Offset), Count, Buffer);
}

// Same checks and address choice as ConfigRead; which bytes may change is decided behind the root
// bridge.
EFI_STATUS EFIAPI ConfigWrite(EFI_PCI_IO_PROTOCOL* This, EFI_PCI_IO_PROTOCOL_WIDTH Width, UINT32 Offset, UINTN Count,
                              VOID* Buffer) {
  if (This == nullptr || Offset >= PCI_CONFIG_SIZE) return EFI_INVALID_PARAMETER;
  PCI_IO_DEVICE* Device = From(This);
  return Device->RootBridge->Pci.Write(Device->RootBridge, static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH>(Width),
                                       ConfigAddress(*Device, Offset), Count, Buffer);
}

// Memory and I/O go through the root bridge at the address itself; the
// model assigns no BARs, so only the pass-through index reaches anything.
template <bool IS_IO, bool IS_WRITE>
EFI_STATUS EFIAPI Access(EFI_PCI_IO_PROTOCOL* This, EFI_PCI_IO_PROTOCOL_WIDTH Width, UINT8 BarIndex, UINT64 Offset,
                         UINTN Count, VOID* Buffer) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  // With the pass-through index Offset is the absolute address, not an offset into a BAR, so it
  // can be forwarded unchanged.
  if (BarIndex != EFI_PCI_IO_PASS_THROUGH_BAR) return EFI_UNSUPPORTED;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge = From(This)->RootBridge;
  const auto BridgeWidth = static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH>(Width);
  // IS_IO picks the address space and IS_WRITE the direction, so this one body serves four entries
  // of the table.
  const EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_ACCESS& Window = IS_IO ? Bridge->Io : Bridge->Mem;
  return (IS_WRITE ? Window.Write : Window.Read)(Bridge, BridgeWidth, Offset, Count, Buffer);
}

// Mask, Value, Delay and Result go through untouched: the wait and the comparison happen in the
// root bridge.
template <bool IS_IO>
EFI_STATUS EFIAPI Poll(EFI_PCI_IO_PROTOCOL* This, EFI_PCI_IO_PROTOCOL_WIDTH Width, UINT8 BarIndex, UINT64 Offset,
                       UINT64 Mask, UINT64 Value, UINT64 Delay, UINT64* Result) {
  if (This == nullptr || BarIndex != EFI_PCI_IO_PASS_THROUGH_BAR) return EFI_UNSUPPORTED;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge = From(This)->RootBridge;
  return (IS_IO ? Bridge->PollIo : Bridge->PollMem)(
      Bridge, static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH>(Width), Offset, Mask, Value, Delay, Result);
}

EFI_STATUS EFIAPI CopyMemory(EFI_PCI_IO_PROTOCOL* This, EFI_PCI_IO_PROTOCOL_WIDTH Width, UINT8 DestinationBar,
                             UINT64 Destination, UINT8 SourceBar, UINT64 Source, UINTN Count) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  // Both ends must use the pass-through index; a single real BAR index refuses the whole copy.
  if (DestinationBar != EFI_PCI_IO_PASS_THROUGH_BAR || SourceBar != EFI_PCI_IO_PASS_THROUGH_BAR) return EFI_UNSUPPORTED;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge = From(This)->RootBridge;
  return Bridge->CopyMem(Bridge, static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH>(Width), Destination, Source,
                         Count);
}

// The range check comes before the cast because the root bridge's enumeration goes on past the PCI
// I/O one with its 64-bit operations. The values below EfiPciIoOperationMaximum mean the same in
// both.
EFI_STATUS EFIAPI Map(EFI_PCI_IO_PROTOCOL* This, EFI_PCI_IO_PROTOCOL_OPERATION Operation, VOID* HostAddress,
                      UINTN* NumberOfBytes, EFI_PHYSICAL_ADDRESS* DeviceAddress, VOID** Mapping) {
  if (This == nullptr || Operation >= EfiPciIoOperationMaximum) return EFI_INVALID_PARAMETER;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge = From(This)->RootBridge;
  return Bridge->Map(Bridge, static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_OPERATION>(Operation), HostAddress,
                     NumberOfBytes, DeviceAddress, Mapping);
}
// Mapping must be the value Map handed out, as it goes back to the same root bridge.
EFI_STATUS EFIAPI Unmap(EFI_PCI_IO_PROTOCOL* This, VOID* Mapping) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  return From(This)->RootBridge->Unmap(From(This)->RootBridge, Mapping);
}
EFI_STATUS EFIAPI AllocateBuffer(EFI_PCI_IO_PROTOCOL* This, EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType,
                                 UINTN Pages, VOID** HostAddress, UINT64 Attributes) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge = From(This)->RootBridge;
  return Bridge->AllocateBuffer(Bridge, Type, MemoryType, Pages, HostAddress, Attributes);
}
// Pages and HostAddress should be those of the matching AllocateBuffer call; nothing is recorded
// here to check them against.
EFI_STATUS EFIAPI FreeBuffer(EFI_PCI_IO_PROTOCOL* This, UINTN Pages, VOID* HostAddress) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  return From(This)->RootBridge->FreeBuffer(From(This)->RootBridge, Pages, HostAddress);
}
// Does not involve the root bridge; only a null This fails.
EFI_STATUS EFIAPI Flush(EFI_PCI_IO_PROTOCOL* This) { return This == nullptr ? EFI_INVALID_PARAMETER : EFI_SUCCESS; }

EFI_STATUS EFIAPI GetLocation(EFI_PCI_IO_PROTOCOL* This, UINTN* Segment, UINTN* Bus, UINTN* Device, UINTN* Function) {
  // All outputs are checked before the first is written, so a failed call leaves them unchanged.
  if (This == nullptr || Segment == nullptr || Bus == nullptr || Device == nullptr || Function == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const PCI_IO_DEVICE* Self = From(This);
  *Segment = Self->RootBridge->SegmentNumber;
  *Bus = Self->Location.Bus;
  *Device = Self->Location.Device;
  *Function = Self->Location.Function;
  return EFI_SUCCESS;
}

// Get and Supported need Result, while Set, Enable and Disable ignore it. The value lives in the
// device alone, and no call goes to the root bridge.
EFI_STATUS EFIAPI Attributes(EFI_PCI_IO_PROTOCOL* This, EFI_PCI_IO_PROTOCOL_ATTRIBUTE_OPERATION Operation,
                             UINT64 Value, UINT64* Result) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  UINT64& Current = From(This)->Attributes;
  switch (Operation) {
    case EfiPciIoAttributeOperationGet:
    case EfiPciIoAttributeOperationSupported:
      if (Result == nullptr) return EFI_INVALID_PARAMETER;
      *Result = Operation == EfiPciIoAttributeOperationGet ? Current : SUPPORTED_ATTRIBUTES;
      return EFI_SUCCESS;
    case EfiPciIoAttributeOperationSet:
    case EfiPciIoAttributeOperationEnable:
      // One unsupported bit refuses the whole request and leaves Current as it was.
      if ((Value & ~SUPPORTED_ATTRIBUTES) != 0) return EFI_UNSUPPORTED;
      // With I/O and memory on, enabling bus master leaves all three on, while setting bus master
      // leaves only that one.
      Current = Operation == EfiPciIoAttributeOperationSet ? Value : (Current | Value);
      return EFI_SUCCESS;
    case EfiPciIoAttributeOperationDisable:
      // Needs no check for unsupported bits: they are never set in Current, so clearing them
      // changes nothing.
      Current &= ~Value;
      return EFI_SUCCESS;
    default:
      return EFI_INVALID_PARAMETER;
  }
}

EFI_STATUS EFIAPI GetBarAttributes(EFI_PCI_IO_PROTOCOL* This, UINT8, UINT64*, VOID**) {
  return This == nullptr ? EFI_INVALID_PARAMETER : EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI SetBarAttributes(EFI_PCI_IO_PROTOCOL* This, UINT64, UINT8, UINT64*, UINT64*) {
  return This == nullptr ? EFI_INVALID_PARAMETER : EFI_UNSUPPORTED;
}

}  // namespace

// Leaves the handle and the device path to the caller, which must set both up itself.
void InitializePciIo(PCI_IO_DEVICE* Device, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* RootBridge, PCI_LOCATION Location,
                     std::vector<UINT8> OptionRom) {
  Device->RootBridge = RootBridge;
  Device->Location = Location;
  // Must come before the table below, which takes the ROM's size and address from the device's own
  // copy. Changing OptionRom or copying the device afterwards would leave the protocol pointing at
  // the wrong bytes.
  Device->OptionRom = std::move(OptionRom);
  // The order follows the members of EFI_PCI_IO_PROTOCOL, with memory before I/O. Poll<false> and
  // Poll<true> have the same type, so swapping them would still compile.
  Device->Protocol = {Poll<false>,
                      Poll<true>,
                      {Access<false, false>, Access<false, true>},
                      {Access<true, false>, Access<true, true>},
                      {ConfigRead, ConfigWrite},
                      CopyMemory,
                      Map,
                      Unmap,
                      AllocateBuffer,
                      FreeBuffer,
                      Flush,
                      GetLocation,
                      Attributes,
                      GetBarAttributes,
                      SetBarAttributes,
                      Device->OptionRom.size(),
                      Device->OptionRom.empty() ? nullptr : Device->OptionRom.data()};
}

}  // namespace hostfw
