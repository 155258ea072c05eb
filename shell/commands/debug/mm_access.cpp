/*
 * Reads or writes one unit of 1, 2, 4 or 8 bytes in memory, memory-mapped I/O, I/O ports or PCI
 * configuration space. The caller picks a root bridge with FindRootBridge, stores it in an
 * MM_TARGET, and then calls ReadUnit or WriteUnit, which both end in AccessUnit. AccessUnit tries
 * the firmware services that suit the address type and falls back to a plain pointer access for
 * memory types only. SplitPciAddress serves both the bridge search and the access itself, so the
 * two agree on which bus an address names.
 */
#include "shell/commands/debug/mm_access.h"

#include "shell/lib/resource_descriptors.h"

namespace {

// The volatile access keeps the compiler from dropping or merging the load. The result is
// zero-extended, so an 8-bit 0xFF comes back as 0xFF in the UINT64.
template <typename T>
UINT64 LoadAs(UINT64 Address) {
  return *reinterpret_cast<const volatile T*>(static_cast<UINTN>(Address));
}

// The cast keeps the low bits of Value: 0x1234 stored as UINT8 writes 0x34.
template <typename T>
void StoreAs(UINT64 Address, UINT64 Value) {
  *reinterpret_cast<volatile T*>(static_cast<UINTN>(Address)) = static_cast<T>(Value);
}

// A single load or store of exactly the unit's width: device registers see
// one cycle of the size asked for, never a copy loop of bytes.
UINT64 LoadDirect(UINT64 Address, UINTN Width) {
  switch (Width) {
    case 1: return LoadAs<UINT8>(Address);
    case 2: return LoadAs<UINT16>(Address);
    case 4: return LoadAs<UINT32>(Address);
    default: return LoadAs<UINT64>(Address);
  }
}

void StoreDirect(UINT64 Address, UINTN Width, UINT64 Value) {
  switch (Width) {
    case 1: StoreAs<UINT8>(Address, Value); break;
    case 2: StoreAs<UINT16>(Address, Value); break;
    case 4: StoreAs<UINT32>(Address, Value); break;
    default: StoreAs<UINT64>(Address, Value); break;
  }
}

// The base-2 logarithm of the width: 1, 2, 4 and 8 give 0, 1, 2 and 3. Both protocols number their
// plain widths this way, so one code serves both casts in AccessUnit.
UINT32 WidthCode(UINTN Width) { return Width == 1 ? 0 : Width == 2 ? 1 : Width == 4 ? 2 : 3; }

// Whether one of the bridge's descriptors of ResourceType holds [First, Last].
bool BridgeHolds(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge, UINT8 ResourceType, UINT64 First, UINT64 Last) {
  VOID* Resources = nullptr;
  // A bridge that cannot list its resources counts as holding nothing, so FindRootBridge moves on
  // to the next one.
  if (Bridge->Configuration == nullptr || EFI_ERROR(Bridge->Configuration(Bridge, &Resources))) return false;
  bool Holds = false;
  ForEachAddressDescriptor(Resources, [&](const ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR& Descriptor) {
    // One descriptor must hold both ends. A unit that straddles two adjoining ranges is not held,
    // even if together they cover it.
    if (Descriptor.ResourceType == ResourceType && Descriptor.RangeMinimum <= First &&
        Last <= Descriptor.RangeMaximum) {
      Holds = true;
    }
  });
  return Holds;
}

// Shared body of ReadUnit and WriteUnit. For a write *Value is only read; for a read it is set
// only on success, so a failed read leaves the caller's value as it was.
EFI_STATUS AccessUnit(const MM_TARGET& Target, bool Write, UINT64 Address, UINT64* Value) {
  const auto Width = static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH>(WidthCode(Target.Width));
  const auto CpuWidth = static_cast<EFI_CPU_IO_PROTOCOL_WIDTH>(WidthCode(Target.Width));
  // The buffer the services fill: its first Width bytes are the unit, as in
  // memory on a little-endian machine.
  UINT64 Buffer = Write ? *Value : 0;
  // Starting with an error lets the later tests treat "no service present" like "service failed":
  // a null bridge falls through to CPU I/O, and MM_MEM goes straight to the direct access.
  EFI_STATUS Status = EFI_UNSUPPORTED;
  switch (Target.Type) {
    case MM_MEM:
      break;
    case MM_MMIO:
      if (Target.Bridge != nullptr) {
        Status = (Write ? Target.Bridge->Mem.Write : Target.Bridge->Mem.Read)(Target.Bridge, Width, Address, 1, &Buffer);
      }
      if (EFI_ERROR(Status) && Target.CpuIo != nullptr) {
        Status = (Write ? Target.CpuIo->Mem.Write : Target.CpuIo->Mem.Read)(Target.CpuIo, CpuWidth, Address, 1, &Buffer);
      }
      break;
    case MM_IO:
      if (Target.Bridge != nullptr) {
        Status = (Write ? Target.Bridge->Io.Write : Target.Bridge->Io.Read)(Target.Bridge, Width, Address, 1, &Buffer);
      }
      if (EFI_ERROR(Status) && Target.CpuIo != nullptr) {
        Status = (Write ? Target.CpuIo->Io.Write : Target.CpuIo->Io.Read)(Target.CpuIo, CpuWidth, Address, 1, &Buffer);
      }
      // Ports have no direct fallback, so the last service's error, or the initial
      // EFI_UNSUPPORTED, is the answer.
      if (EFI_ERROR(Status)) return Status;
      break;
    case MM_PCI:
    case MM_PCIE: {
      if (Target.Bridge == nullptr) return EFI_NOT_FOUND;
      // The command line's packing differs from the one the bridge protocol expects, so the
      // address is split and packed again.
      const UINT64 Pci = RootBridgePciAddress(SplitPciAddress(Address, Target.Type == MM_PCIE));
      Status = (Write ? Target.Bridge->Pci.Write : Target.Bridge->Pci.Read)(Target.Bridge, Width, Pci, 1, &Buffer);
      if (EFI_ERROR(Status)) return Status;
      break;
    }
  }
  // Plain memory, and memory-mapped I/O that no service took: the unit itself.
  if ((Target.Type == MM_MEM || Target.Type == MM_MMIO) && EFI_ERROR(Status)) {
    if (Write) {
      StoreDirect(Address, Target.Width, Buffer);
    } else {
      Buffer = LoadDirect(Address, Target.Width);
    }
  }
  if (!Write) *Value = Buffer & WidthMask(Target.Width);
  return EFI_SUCCESS;
}

}  // namespace

// Device and function each take a whole byte in these forms. With Express, 0x10203100 gives bus 1,
// device 2, function 3, register 0x100; without it, 0x1020310 gives the same location with
// register 0x10.
MM_PCI_ADDRESS SplitPciAddress(UINT64 Address, BOOLEAN Express) {
  if (Express) {
    return MM_PCI_ADDRESS{static_cast<UINT32>((Address >> 36) & 0xFFFF), static_cast<UINT32>((Address >> 28) & 0xFF),
                          static_cast<UINT32>((Address >> 20) & 0xFF), static_cast<UINT32>((Address >> 12) & 0xFF),
                          static_cast<UINT32>(Address & 0xFFF)};
  }
  return MM_PCI_ADDRESS{static_cast<UINT32>((Address >> 32) & 0xFFFF), static_cast<UINT32>((Address >> 24) & 0xFF),
                        static_cast<UINT32>((Address >> 16) & 0xFF), static_cast<UINT32>((Address >> 8) & 0xFF),
                        static_cast<UINT32>(Address & 0xFF)};
}

// The segment is not part of the result; it is honoured only through the choice of bridge.
UINT64 RootBridgePciAddress(const MM_PCI_ADDRESS& Pci) {
  if (Pci.Register >= 0x100) return EfiPciExtendedAddress(Pci.Bus, Pci.Device, Pci.Function, Pci.Register);
  return EfiPciAddress(Pci.Bus, Pci.Device, Pci.Function, Pci.Register);
}

EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* FindRootBridge(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* const* Bridges, UINTN Count,
                                                MM_ACCESS_TYPE Type, UINT64 Address, UINTN Width) {
  if (Type == MM_MEM) return nullptr;
  for (UINTN I = 0; I < Count; ++I) {
    EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge = Bridges[I];
    if (Type == MM_PCI || Type == MM_PCIE) {
      const MM_PCI_ADDRESS Pci = SplitPciAddress(Address, Type == MM_PCIE);
      if (Bridge->SegmentNumber == Pci.Segment && BridgeHolds(Bridge, ACPI_ADDRESS_SPACE_TYPE_BUS, Pci.Bus, Pci.Bus)) {
        return Bridge;
      }
      continue;
    }
    // Keeps Address + Width - 1 from wrapping past zero. With Width 8 the last address accepted is
    // 0xFFFFFFFFFFFFFFF8.
    if (Address > ~0ULL - (Width - 1)) continue;
    const UINT8 Resource = Type == MM_MMIO ? ACPI_ADDRESS_SPACE_TYPE_MEMORY : ACPI_ADDRESS_SPACE_TYPE_IO;
    if (BridgeHolds(Bridge, Resource, Address, Address + Width - 1)) return Bridge;
  }
  return nullptr;
}

EFI_STATUS ReadUnit(const MM_TARGET& Target, UINT64 Address, UINT64* Value) {
  return AccessUnit(Target, false, Address, Value);
}

// Value is a by-value copy, so AccessUnit gets a pointer to this function's own parameter.
EFI_STATUS WriteUnit(const MM_TARGET& Target, UINT64 Address, UINT64 Value) {
  return AccessUnit(Target, true, Address, &Value);
}
