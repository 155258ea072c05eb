/*
 * Models a PCI root bridge in memory and publishes it on a UEFI handle. InstallPciRootBridge
 * allocates one ROOT_BRIDGE record holding the protocol table, the configuration space, the window
 * contents and the buffers lent to callers; uninstalling deletes it. Callers hold only the
 * protocol pointer, so functions that need state cast it back with From. Reads and writes first
 * turn the width into a STEP, then go element by element to the configuration space or to a sparse
 * byte map bounded by its window.
 */
#include "hostfw/devices/pci_root_bridge.h"

#include <cstring>
#include <map>

#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"

namespace hostfw {

namespace {

using WIDTH = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH;

// SetAttributes refuses bits outside this set. The accepted ones are only stored and reported
// back: the access functions do not consult them.
constexpr UINT64 SUPPORTED_ATTRIBUTES = EFI_PCI_ATTRIBUTE_ISA_IO | EFI_PCI_ATTRIBUTE_VGA_MEMORY |
                                        EFI_PCI_ATTRIBUTE_VGA_IO | EFI_PCI_ATTRIBUTE_MEMORY_WRITE_COMBINE |
                                        EFI_PCI_ATTRIBUTE_MEMORY_CACHED;

struct ROOT_BRIDGE {
  // Must stay the first member: From casts the protocol pointer straight to the record, which
  // holds only at offset zero.
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL Protocol;
  PCI_CONFIG_SPACE Space;
  // The installed device path entry points into this storage, so the vector must not be resized
  // while the bridge is installed.
  std::vector<UINT8> DevicePath;
  // Configuration lends out a pointer into this vector, so it too must stay unchanged once built.
  std::vector<UINT8> Descriptors;
  // Bytes written to the windows; unwritten bytes read as zero.
  std::map<UINT64, UINT8> MemoryBytes;
  // Separate from MemoryBytes because the same number in memory and in I/O space names two
  // different bytes.
  std::map<UINT64, UINT8> IoBytes;
  UINT64 Attributes = 0;
  EFI_HANDLE Handle = nullptr;
};

ROOT_BRIDGE* From(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This) { return reinterpret_cast<ROOT_BRIDGE*>(This); }

// Element size, and whether the device address and the buffer advance per
// element (Fifo keeps the address, Fill keeps the buffer).
struct STEP {
  size_t Size;
  bool AddressMoves;
  bool BufferMoves;
};

// The widths come in groups of four, plain (0 to 3), Fifo (4 to 7) and Fill (8 to 11), so the low
// two bits give the size as a power of two. EfiPciWidthFifoUint16 is 5: 5 & 3 is 1, the size is 2,
// the address stays and the buffer moves.
bool DecodeWidth(WIDTH Width, STEP* Step) {
  if (Width >= EfiPciWidthMaximum) return false;
  const size_t Size = size_t{1} << (Width & 3);
  *Step = {Size, Width < EfiPciWidthFifoUint8 || Width >= EfiPciWidthFillUint8, Width < EfiPciWidthFillUint8};
  return true;
}

// The configuration address: bus, device, function and register, the
// register in the upper half when it is 0x100 or more.
bool DecodeConfigAddress(const PCI_CONFIG_SPACE& Space, UINT64 Address, PCI_LOCATION* Where, UINT32* Register) {
  // Each cast keeps just the low byte of the shifted value: 0x01020344 is bus 1, device 2,
  // function 3, register 0x44. With 0x100 in the upper half the register is 0x100 and the low byte
  // is ignored.
  const auto Bus = static_cast<UINT8>(Address >> 24);
  const auto Device = static_cast<UINT8>(Address >> 16);
  const auto Function = static_cast<UINT8>(Address >> 8);
  const auto Extended = static_cast<UINT32>(Address >> 32);
  // Refuses before either output is written. Besides the PCI limits of 32 devices and 8 functions,
  // the bus must be in the range this bridge covers.
  if (Device > 31 || Function > 7 || Bus < Space.FirstBus || Bus > Space.LastBus) return false;
  *Where = {Bus, Device, Function};
  *Register = Extended != 0 ? Extended : static_cast<UINT32>(Address & 0xFF);
  return true;
}

EFI_STATUS EFIAPI ConfigRead(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, WIDTH Width, UINT64 Address, UINTN Count,
                             VOID* Buffer) {
  STEP Step;
  PCI_LOCATION Where;
  UINT32 Register = 0;
  if (This == nullptr || Buffer == nullptr || !DecodeWidth(Width, &Step) ||
      !DecodeConfigAddress(From(This)->Space, Address, &Where, &Register)) {
    return EFI_INVALID_PARAMETER;
  }
  auto* Out = static_cast<UINT8*>(Buffer);
  // Only the register advances, never Where, so a long run cannot carry over into the next
  // function. If an element fails, those before it are already in Buffer; a Count of zero succeeds
  // once the address has decoded.
  for (UINTN I = 0; I < Count; ++I) {
    if (!From(This)->Space.Read(Where, Register, Step.Size, Out)) return EFI_INVALID_PARAMETER;
    if (Step.AddressMoves) Register += static_cast<UINT32>(Step.Size);
    if (Step.BufferMoves) Out += Step.Size;
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ConfigWrite(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, WIDTH Width, UINT64 Address, UINTN Count,
                              VOID* Buffer) {
  STEP Step;
  PCI_LOCATION Where;
  UINT32 Register = 0;
  if (This == nullptr || Buffer == nullptr || !DecodeWidth(Width, &Step) ||
      !DecodeConfigAddress(From(This)->Space, Address, &Where, &Register)) {
    return EFI_INVALID_PARAMETER;
  }
  const auto* In = static_cast<const UINT8*>(Buffer);
  for (UINTN I = 0; I < Count; ++I) {
    // Elements are written as the loop goes, so a refusal part way does not undo the earlier ones.
    if (!From(This)->Space.Write(Where, Register, Step.Size, In)) return EFI_INVALID_PARAMETER;
    if (Step.AddressMoves) Register += static_cast<UINT32>(Step.Size);
    if (Step.BufferMoves) In += Step.Size;
  }
  return EFI_SUCCESS;
}

// An access to a window: every element must lie inside it.
EFI_STATUS WindowAccess(const PCI_WINDOW& Window, std::map<UINT64, UINT8>& Bytes, WIDTH Width, UINT64 Address,
                        UINTN Count, UINT8* Buffer, bool Write) {
  STEP Step;
  if (Buffer == nullptr || !DecodeWidth(Width, &Step)) return EFI_INVALID_PARAMETER;
  for (UINTN I = 0; I < Count; ++I) {
    // Tested for each element because Address moves; an access that runs off the end of the window
    // fails there, with the elements before it already transferred.
    if (!Window.Contains(Address, Step.Size)) return EFI_INVALID_PARAMETER;
    // Storing single bytes in buffer order lets accesses of different widths overlap: after a
    // 4-byte write of 44 33 22 11 at 0x1000, a 2-byte read at 0x1002 gives 22 11.
    for (size_t B = 0; B < Step.Size; ++B) {
      if (Write) {
        Bytes[Address + B] = Buffer[B];
      } else {
        // A lookup with find, not the index operator, keeps reads from adding an entry for each
        // address they touch.
        auto Found = Bytes.find(Address + B);
        Buffer[B] = Found == Bytes.end() ? 0 : Found->second;
      }
    }
    if (Step.AddressMoves) Address += Step.Size;
    if (Step.BufferMoves) Buffer += Step.Size;
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI MemRead(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, WIDTH Width, UINT64 Address, UINTN Count,
                          VOID* Buffer) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  return WindowAccess(From(This)->Space.Memory, From(This)->MemoryBytes, Width, Address, Count,
                      static_cast<UINT8*>(Buffer), false);
}
EFI_STATUS EFIAPI MemWrite(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, WIDTH Width, UINT64 Address, UINTN Count,
                           VOID* Buffer) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  return WindowAccess(From(This)->Space.Memory, From(This)->MemoryBytes, Width, Address, Count,
                      static_cast<UINT8*>(Buffer), true);
}
EFI_STATUS EFIAPI IoRead(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, WIDTH Width, UINT64 Address, UINTN Count,
                         VOID* Buffer) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  return WindowAccess(From(This)->Space.Io, From(This)->IoBytes, Width, Address, Count, static_cast<UINT8*>(Buffer),
                      false);
}
EFI_STATUS EFIAPI IoWrite(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, WIDTH Width, UINT64 Address, UINTN Count,
                          VOID* Buffer) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  return WindowAccess(From(This)->Space.Io, From(This)->IoBytes, Width, Address, Count, static_cast<UINT8*>(Buffer),
                      true);
}

// Nothing in the model changes by itself, so one read decides: the value is
// there now or never.
template <EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_IO_MEM READ>
EFI_STATUS EFIAPI Poll(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, WIDTH Width, UINT64 Address, UINT64 Mask, UINT64 Value,
                       UINT64 Delay, UINT64* Result) {
  // Fifo and Fill widths are refused; a single element of a plain width is at most 8 bytes, which
  // is what Result can hold.
  if (Result == nullptr || Width > EfiPciWidthUint64) return EFI_INVALID_PARAMETER;
  *Result = 0;
  // The read fills only as many bytes as the width has, so Result is cleared beforehand; otherwise
  // stale upper bytes would enter the comparison with Mask.
  const EFI_STATUS Status = READ(This, Width, Address, 1, Result);
  if (EFI_ERROR(Status)) return Status;
  if ((*Result & Mask) == Value) return EFI_SUCCESS;
  // Delay counts units of 100 ns and Stall takes microseconds, hence the division: 10,000,000
  // becomes 1,000,000, one second. The value read stays in Result on a time-out.
  if (Delay != 0) (void)BootServices()->Stall(static_cast<UINTN>(Delay / 10));
  return EFI_TIMEOUT;
}

EFI_STATUS EFIAPI CopyMemory(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, WIDTH Width, UINT64 Destination, UINT64 Source,
                             UINTN Count) {
  STEP Step;
  // Only plain widths make sense here, since both addresses have to advance.
  if (This == nullptr || !DecodeWidth(Width, &Step) || Width > EfiPciWidthUint64) return EFI_INVALID_PARAMETER;
  std::vector<UINT8> Bytes(Step.Size * Count);
  // The whole source is read before anything is written, so overlapping ranges copy correctly and
  // a source outside the window leaves the destination untouched.
  EFI_STATUS Status = MemRead(This, Width, Source, Count, Bytes.data());
  return EFI_ERROR(Status) ? Status : MemWrite(This, Width, Destination, Count, Bytes.data());
}

// Host memory is what a device sees: a mapping is the identity.
EFI_STATUS EFIAPI Map(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_OPERATION Operation,
                      VOID* HostAddress, UINTN* NumberOfBytes, EFI_PHYSICAL_ADDRESS* DeviceAddress, VOID** Mapping) {
  // The operation makes no difference beyond its range check, and NumberOfBytes is left as given,
  // meaning the whole range is mapped.
  if (This == nullptr || Operation >= EfiPciOperationMaximum || HostAddress == nullptr || NumberOfBytes == nullptr ||
      DeviceAddress == nullptr || Mapping == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *DeviceAddress = reinterpret_cast<EFI_PHYSICAL_ADDRESS>(HostAddress);
  *Mapping = HostAddress;
  return EFI_SUCCESS;
}
// Map allocates nothing, so there is nothing to release and the mapping value is ignored.
EFI_STATUS EFIAPI Unmap(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, VOID*) {
  return This == nullptr ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

EFI_STATUS EFIAPI AllocateBuffer(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, EFI_ALLOCATE_TYPE Type,
                                 EFI_MEMORY_TYPE MemoryType, UINTN Pages, VOID** HostAddress, UINT64) {
  if (This == nullptr || HostAddress == nullptr) return EFI_INVALID_PARAMETER;
  if (Type == AllocateAddress) return EFI_UNSUPPORTED;
  if (MemoryType != EfiBootServicesData && MemoryType != EfiRuntimeServicesData) return EFI_INVALID_PARAMETER;
  // A local receives the address so that the caller's pointer is written only on success.
  EFI_PHYSICAL_ADDRESS Address = 0;
  const EFI_STATUS Status = BootServices()->AllocatePages(AllocateAnyPages, MemoryType, Pages, &Address);
  if (!EFI_ERROR(Status)) *HostAddress = reinterpret_cast<VOID*>(Address);
  return Status;
}
EFI_STATUS EFIAPI FreeBuffer(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, UINTN Pages, VOID* HostAddress) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  return BootServices()->FreePages(reinterpret_cast<EFI_PHYSICAL_ADDRESS>(HostAddress), Pages);
}
EFI_STATUS EFIAPI Flush(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This) {
  return This == nullptr ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

// Either output may be omitted, but not both.
EFI_STATUS EFIAPI GetAttributes(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, UINT64* Supports, UINT64* Attributes) {
  if (This == nullptr || (Supports == nullptr && Attributes == nullptr)) return EFI_INVALID_PARAMETER;
  if (Supports != nullptr) *Supports = SUPPORTED_ATTRIBUTES;
  if (Attributes != nullptr) *Attributes = From(This)->Attributes;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI SetAttributes(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, UINT64 Attributes, UINT64*, UINT64*) {
  if (This == nullptr) return EFI_INVALID_PARAMETER;
  // One unsupported bit refuses the whole request and leaves the stored attributes as they were.
  if ((Attributes & ~SUPPORTED_ATTRIBUTES) != 0) return EFI_UNSUPPORTED;
  From(This)->Attributes = Attributes;
  return EFI_SUCCESS;
}

// Hands out the bridge's own buffer, not a copy: it is valid until the bridge is uninstalled, and
// the caller must not free it.
EFI_STATUS EFIAPI Configuration(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, VOID** Resources) {
  if (This == nullptr || Resources == nullptr) return EFI_INVALID_PARAMETER;
  *Resources = From(This)->Descriptors.data();
  return EFI_SUCCESS;
}

void AppendDescriptor(std::vector<UINT8>& Out, UINT8 Type, UINT8 Flags, UINT64 Minimum, UINT64 Maximum,
                      UINT64 Granularity) {
  ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR Descriptor = {};
  Descriptor.Descriptor = ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR_TAG;
  // The ACPI length counts only what follows the length field, so the one-byte tag and the
  // two-byte length are taken off.
  Descriptor.Length = sizeof(Descriptor) - 3;
  Descriptor.ResourceType = Type;
  Descriptor.TypeSpecificFlags = Flags;
  Descriptor.Granularity = Granularity;
  Descriptor.RangeMinimum = Minimum;
  Descriptor.RangeMaximum = Maximum;
  // Both bounds are inclusive: buses 0 to 255 give a length of 256.
  Descriptor.RangeLength = Maximum - Minimum + 1;
  const auto* Bytes = reinterpret_cast<const UINT8*>(&Descriptor);
  Out.insert(Out.end(), Bytes, Bytes + sizeof(Descriptor));
}

// Memory, I/O and bus windows, then the end tag, as the ACPI _CRS of a root
// bridge lists them.
std::vector<UINT8> BuildDescriptors(const PCI_CONFIG_SPACE& Space) {
  std::vector<UINT8> Out;
  AppendDescriptor(Out, ACPI_ADDRESS_SPACE_TYPE_MEMORY, 0, Space.Memory.Minimum, Space.Memory.Maximum, 32);
  AppendDescriptor(Out, ACPI_ADDRESS_SPACE_TYPE_IO, 0, Space.Io.Minimum, Space.Io.Maximum, 0);
  AppendDescriptor(Out, ACPI_ADDRESS_SPACE_TYPE_BUS, 0, Space.FirstBus, Space.LastBus, 0);
  Out.push_back(ACPI_END_TAG_DESCRIPTOR_TAG);
  // The end tag's checksum byte; ACPI treats zero as a checksum that need not be verified.
  Out.push_back(0);
  return Out;
}

}  // namespace

EFI_STATUS InstallPciRootBridge(PCI_CONFIG_SPACE Space, EFI_HANDLE* Handle) {
  auto* Bridge = new ROOT_BRIDGE{};
  Bridge->Protocol = {nullptr,       Poll<MemRead>, Poll<IoRead>, {MemRead, MemWrite}, {IoRead, IoWrite},
                      {ConfigRead, ConfigWrite},   CopyMemory,    Map,                Unmap,              AllocateBuffer,
                      FreeBuffer,    Flush,         GetAttributes, SetAttributes,      Configuration,      Space.Segment};
  // Moved only after the protocol table has taken Segment from it; from here on the code reads
  // Bridge->Space, because the parameter has been emptied.
  Bridge->Space = std::move(Space);
  Bridge->Descriptors = BuildDescriptors(Bridge->Space);
  Bridge->DevicePath = PATH_BUILDER().PciRoot(Bridge->Space.Segment).Finish();
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, &Bridge->Protocol},
                                               {&EFI_DEVICE_PATH_PROTOCOL::GUID, Bridge->DevicePath.data()}};
  const EFI_STATUS Status = InstallProtocols(&Bridge->Handle, Entries);
  // The uninstall step that would free the record is not registered yet, so a failure has to
  // delete it here.
  if (EFI_ERROR(Status)) {
    delete Bridge;
    return Status;
  }
  if (Handle != nullptr) *Handle = Bridge->Handle;
  // From here the callback owns the record. It removes the protocols before deleting, because the
  // entries point into the record.
  AtUninstall([Bridge, Entries] {
    (void)UninstallProtocols(Bridge->Handle, Entries);
    delete Bridge;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
