// PCI Root Bridge I/O protocol (UEFI 2.10, 14.2), with the ACPI resource
// descriptors its Configuration call returns.
#pragma once

#include "platform/uefi/system_table.h"

// Gives access to the memory, I/O and configuration space behind a PCI root bridge, before or
// without a driver for a single device. Unlike the per-device protocol, its calls take full
// addresses instead of a BAR and offset; the two helper functions below build the ones for
// configuration space. Configuration returns the bridge's address windows as a list of packed ACPI
// descriptors, walked until the end tag. DMA follows the order Map, transfer, Unmap.
enum EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH : UINT32 {
  EfiPciWidthUint8,
  EfiPciWidthUint16,
  EfiPciWidthUint32,
  EfiPciWidthUint64,
  EfiPciWidthFifoUint8,
  EfiPciWidthFifoUint16,
  EfiPciWidthFifoUint32,
  EfiPciWidthFifoUint64,
  EfiPciWidthFillUint8,
  EfiPciWidthFillUint16,
  EfiPciWidthFillUint32,
  EfiPciWidthFillUint64,
  EfiPciWidthMaximum
};

enum EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_OPERATION : UINT32 {
  EfiPciOperationBusMasterRead,
  EfiPciOperationBusMasterWrite,
  EfiPciOperationBusMasterCommonBuffer,
  // The 64 variants are for devices that can address memory above 4 GiB; with the plain ones the
  // mapping must stay below it. Each is its plain counterpart plus 3, as in write 1 and write64 4.
  EfiPciOperationBusMasterRead64,
  EfiPciOperationBusMasterWrite64,
  EfiPciOperationBusMasterCommonBuffer64,
  EfiPciOperationMaximum
};

constexpr UINT64 EFI_PCI_ATTRIBUTE_ISA_MOTHERBOARD_IO = 0x0001;
constexpr UINT64 EFI_PCI_ATTRIBUTE_ISA_IO = 0x0002;
constexpr UINT64 EFI_PCI_ATTRIBUTE_VGA_PALETTE_IO = 0x0004;
constexpr UINT64 EFI_PCI_ATTRIBUTE_VGA_MEMORY = 0x0008;
constexpr UINT64 EFI_PCI_ATTRIBUTE_VGA_IO = 0x0010;
constexpr UINT64 EFI_PCI_ATTRIBUTE_IDE_PRIMARY_IO = 0x0020;
constexpr UINT64 EFI_PCI_ATTRIBUTE_IDE_SECONDARY_IO = 0x0040;
constexpr UINT64 EFI_PCI_ATTRIBUTE_MEMORY_WRITE_COMBINE = 0x0080;
// Bits shared with the PCI I/O attributes have the same values. The jump from 0x0080 to 0x0800
// skips 0x0100, 0x0200 and 0x0400, which that protocol uses for a device's own decode and bus
// master enables.
constexpr UINT64 EFI_PCI_ATTRIBUTE_MEMORY_CACHED = 0x0800;
constexpr UINT64 EFI_PCI_ATTRIBUTE_MEMORY_DISABLE = 0x1000;
constexpr UINT64 EFI_PCI_ATTRIBUTE_DUAL_ADDRESS_CYCLE = 0x8000;
constexpr UINT64 EFI_PCI_ATTRIBUTE_ISA_IO_16 = 0x10000;
constexpr UINT64 EFI_PCI_ATTRIBUTE_VGA_PALETTE_IO_16 = 0x20000;
constexpr UINT64 EFI_PCI_ATTRIBUTE_VGA_IO_16 = 0x40000;

// The configuration address of Pci.Read and Pci.Write. Registers from 0x100 up
// go in ExtendedRegister with Register zero.
struct EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_PCI_ADDRESS {
  UINT8 Register;
  UINT8 Function;
  UINT8 Device;
  UINT8 Bus;
  // A nonzero value here takes the place of Register. On a little-endian CPU this is the upper
  // half of the UINT64 address.
  UINT32 ExtendedRegister;
};
static_assert(sizeof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_PCI_ADDRESS) == 8);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_PCI_ADDRESS, Bus) == 3);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_PCI_ADDRESS, ExtendedRegister) == 4);

// The same address as one UINT64, for registers below 0x100.
constexpr UINT64 EfiPciAddress(UINT64 Bus, UINT64 Device, UINT64 Function, UINT64 Register) {
  // Bus 2, device 3, function 1, register 0x10 gives 0x02030110. Nothing is masked, so a register
  // of 0x100 or more would spill into the function byte; device must be at most 31 and function at
  // most 7.
  return (Bus << 24) | (Device << 16) | (Function << 8) | Register;
}
// For any register up to 0xFFF: the register moves to the extended field.
constexpr UINT64 EfiPciExtendedAddress(UINT64 Bus, UINT64 Device, UINT64 Function, UINT64 Register) {
  // The same device with register 0x100 gives 0x0000010002030100: the low byte stays zero and the
  // upper half holds the register. Register 0 leaves both fields zero and still addresses register
  // 0. The UINT64 parameters are what make the shift by 32 valid.
  return (Bus << 24) | (Device << 16) | (Function << 8) | (Register << 32);
}

#pragma pack(push, 1)

// ACPI 6.5, 6.4.3.5.1: the QWORD address space descriptor.
struct ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR {
  UINT8 Descriptor;  // ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR_TAG
  // The whole descriptor is Length + 3 bytes, here 43 + 3 = 46, which is the step to the next one.
  UINT16 Length;     // of what follows this field: 43
  UINT8 ResourceType;
  UINT8 GeneralFlags;
  // Its meaning depends on ResourceType, so test that field first.
  UINT8 TypeSpecificFlags;
  // For a memory range in this protocol, 32 or 64 tells the address width of the window.
  UINT64 Granularity;
  UINT64 RangeMinimum;
  // The last address, inclusive: 0x80000000 to 0x8FFFFFFF goes with a RangeLength of 0x10000000.
  UINT64 RangeMaximum;
  // The difference between addresses on the two sides of the bridge; zero when they are the same.
  UINT64 TranslationOffset;
  UINT64 RangeLength;
};
static_assert(sizeof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR) == 46);
static_assert(__builtin_offsetof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR, ResourceType) == 3);
static_assert(__builtin_offsetof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR, Granularity) == 6);
static_assert(__builtin_offsetof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR, RangeMinimum) == 14);
static_assert(__builtin_offsetof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR, RangeMaximum) == 22);
static_assert(__builtin_offsetof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR, TranslationOffset) == 30);
static_assert(__builtin_offsetof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR, RangeLength) == 38);

// ACPI 6.5, 6.4.2.9: ends a descriptor list.
struct ACPI_END_TAG_DESCRIPTOR {
  UINT8 Descriptor;  // ACPI_END_TAG_DESCRIPTOR_TAG
  // Zero is accepted as valid without summing the list.
  UINT8 Checksum;
};
static_assert(sizeof(ACPI_END_TAG_DESCRIPTOR) == 2);

#pragma pack(pop)

constexpr UINT8 ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR_TAG = 0x8A;
// Bit 7 tells the item forms apart: 0x8A has it set and is followed by a 16-bit length, while 0x79
// has it clear and keeps its length, 1, in the low three bits. A walker must therefore test for
// the end tag before it reads Length.
constexpr UINT8 ACPI_END_TAG_DESCRIPTOR_TAG = 0x79;
constexpr UINT8 ACPI_ADDRESS_SPACE_TYPE_MEMORY = 0;
constexpr UINT8 ACPI_ADDRESS_SPACE_TYPE_IO = 1;
constexpr UINT8 ACPI_ADDRESS_SPACE_TYPE_BUS = 2;

// Declared ahead because the function pointer types below take a pointer to the protocol that
// contains them.
struct EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL;

using EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_POLL_IO_MEM = EFI_STATUS(EFIAPI*)(
    EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH Width, UINT64 Address,
    UINT64 Mask, UINT64 Value, UINT64 Delay, UINT64* Result);
using EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_IO_MEM = EFI_STATUS(EFIAPI*)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This,
                                                                   EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH Width,
                                                                   UINT64 Address, UINTN Count, VOID* Buffer);

struct EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_ACCESS {
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_IO_MEM Read;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_IO_MEM Write;
};
static_assert(sizeof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_ACCESS) == 16);

struct EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x2f707ebb, 0x4a1a, 0x11d4, {0x9a, 0x38, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};
  EFI_HANDLE ParentHandle;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_POLL_IO_MEM PollMem;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_POLL_IO_MEM PollIo;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_ACCESS Mem;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_ACCESS Io;
  // Shares the Mem and Io signature, so the configuration address travels in the UINT64 Address
  // argument, as EfiPciAddress or EfiPciExtendedAddress builds it.
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_ACCESS Pci;
  EFI_STATUS(EFIAPI* CopyMem)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH Width,
                              UINT64 DestAddress, UINT64 SrcAddress, UINTN Count);
  // May map fewer bytes than requested and then lowers NumberOfBytes; the device must be given
  // DeviceAddress, which can differ from HostAddress.
  EFI_STATUS(EFIAPI* Map)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_OPERATION Operation,
                          VOID* HostAddress, UINTN* NumberOfBytes, EFI_PHYSICAL_ADDRESS* DeviceAddress,
                          VOID** Mapping);
  EFI_STATUS(EFIAPI* Unmap)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, VOID* Mapping);
  EFI_STATUS(EFIAPI* AllocateBuffer)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, EFI_ALLOCATE_TYPE Type,
                                     EFI_MEMORY_TYPE MemoryType, UINTN Pages, VOID** HostAddress,
                                     UINT64 Attributes);
  EFI_STATUS(EFIAPI* FreeBuffer)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, UINTN Pages, VOID* HostAddress);
  // Pushes posted writes from devices out to system memory; it does not replace Unmap.
  EFI_STATUS(EFIAPI* Flush)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This);
  // Either output pointer may be null if that mask is not wanted, but not both.
  EFI_STATUS(EFIAPI* GetAttributes)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, UINT64* Supports, UINT64* Attributes);
  // ResourceBase and ResourceLength are in and out: they name the range for attributes that apply
  // to one, and return the range really affected, which may be larger.
  EFI_STATUS(EFIAPI* SetAttributes)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, UINT64 Attributes, UINT64* ResourceBase,
                                    UINT64* ResourceLength);
  // Resources: QWORD address space descriptors ending in an end tag, owned by
  // the root bridge.
  EFI_STATUS(EFIAPI* Configuration)(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* This, VOID** Resources);
  // Needed to identify a device when several segments exist, since the PCI address holds just bus,
  // device and function. Four bytes of tail padding after it bring the size to 152.
  UINT32 SegmentNumber;
};
static_assert(sizeof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL) == 152);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, PollMem) == 8);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, Mem) == 24);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, Io) == 40);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, Pci) == 56);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, CopyMem) == 72);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, Flush) == 112);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, Configuration) == 136);
static_assert(__builtin_offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, SegmentNumber) == 144);
