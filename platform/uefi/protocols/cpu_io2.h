// CPU I/O 2 protocol (UEFI Platform Initialization 1.8, volume 5, 13.3):
// processor memory and I/O-port cycles.
#pragma once

#include "platform/uefi/base.h"

// Selects the access size and stepping for reads and writes of processor memory and I/O ports. The
// values run in groups of four, so Width & 3 gives the size as a power of two:
// EfiCpuIoWidthFifoUint32 is 6, 6 & 3 = 2, hence 4 bytes.
enum EFI_CPU_IO_PROTOCOL_WIDTH : UINT32 {
  EfiCpuIoWidthUint8,
  EfiCpuIoWidthUint16,
  EfiCpuIoWidthUint32,
  EfiCpuIoWidthUint64,
  // Fifo widths keep the address fixed while the buffer advances.
  EfiCpuIoWidthFifoUint8,
  EfiCpuIoWidthFifoUint16,
  EfiCpuIoWidthFifoUint32,
  EfiCpuIoWidthFifoUint64,
  // Fill widths advance the address and repeat one buffer element.
  EfiCpuIoWidthFillUint8,
  EfiCpuIoWidthFillUint16,
  EfiCpuIoWidthFillUint32,
  EfiCpuIoWidthFillUint64,
  EfiCpuIoWidthMaximum
};

// Declared early because the function type below names it.
struct EFI_CPU_IO2_PROTOCOL;

using EFI_CPU_IO_PROTOCOL_IO_MEM = EFI_STATUS(EFIAPI*)(EFI_CPU_IO2_PROTOCOL* This, EFI_CPU_IO_PROTOCOL_WIDTH Width,
                                                       UINT64 Address, UINTN Count, VOID* Buffer);

struct EFI_CPU_IO_PROTOCOL_ACCESS {
  EFI_CPU_IO_PROTOCOL_IO_MEM Read;
  EFI_CPU_IO_PROTOCOL_IO_MEM Write;
};
static_assert(sizeof(EFI_CPU_IO_PROTOCOL_ACCESS) == 16);

struct EFI_CPU_IO2_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xad61f191, 0xae5f, 0x4c0e, {0xb9, 0xfa, 0xe8, 0x69, 0xd2, 0x88, 0xc6, 0x4f}};
  EFI_CPU_IO_PROTOCOL_ACCESS Mem;
  EFI_CPU_IO_PROTOCOL_ACCESS Io;
};
static_assert(sizeof(EFI_CPU_IO2_PROTOCOL) == 32);
static_assert(__builtin_offsetof(EFI_CPU_IO2_PROTOCOL, Io) == 16);
