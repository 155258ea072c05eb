// How mm reaches one unit of memory, memory-mapped I/O, I/O ports or PCI
// configuration space: the access paths and their order, the root bridge that
// serves an address, and the PCI address forms of the command line.
#pragma once

#include "platform/uefi/protocols/cpu_io2.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"

enum MM_ACCESS_TYPE : UINT32 { MM_MEM, MM_MMIO, MM_IO, MM_PCI, MM_PCIE };

// The bits a unit of Width bytes (1, 2, 4 or 8) holds.
constexpr UINT64 WidthMask(UINTN Width) { return Width >= 8 ? ~0ULL : (1ULL << (8 * Width)) - 1; }

// An address of -pci (ssssbbddffrr) or -pcie (ssssbbddffrrr), split.
struct MM_PCI_ADDRESS {
  UINT32 Segment;
  UINT32 Bus;
  UINT32 Device;
  UINT32 Function;
  UINT32 Register;
};
MM_PCI_ADDRESS SplitPciAddress(UINT64 Address, BOOLEAN Express);
// The root bridge's configuration address: registers from 256 up go in the
// extended-register field.
UINT64 RootBridgePciAddress(const MM_PCI_ADDRESS& Pci);

// The first of Bridges that serves the address: for MM_PCI and MM_PCIE one of
// the address's segment whose bus range holds its bus; for MM_MMIO and MM_IO
// one with a memory or I/O range holding the whole unit. nullptr when none
// does, and always for MM_MEM.
EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* FindRootBridge(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* const* Bridges, UINTN Count,
                                                MM_ACCESS_TYPE Type, UINT64 Address, UINTN Width);

struct MM_TARGET {
  MM_ACCESS_TYPE Type;
  UINTN Width;
  EFI_CPU_IO2_PROTOCOL* CpuIo;              // nullptr when the firmware has none
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge;  // FindRootBridge's choice
};

// One unit at Address (the command line's address; for PCI the split form).
// Memory is accessed directly; memory-mapped I/O through the root bridge, then
// CPU I/O 2, then directly; I/O ports through the root bridge, then CPU I/O 2;
// PCI through the root bridge. Every access is exactly Width bytes wide. The
// failure of the last path tried is the result (EFI_UNSUPPORTED when an I/O
// port has no path at all, EFI_NOT_FOUND for PCI without a bridge).
EFI_STATUS ReadUnit(const MM_TARGET& Target, UINT64 Address, UINT64* Value);
EFI_STATUS WriteUnit(const MM_TARGET& Target, UINT64 Address, UINT64 Value);
