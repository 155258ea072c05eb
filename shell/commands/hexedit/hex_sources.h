// Reading the hex editor's three sources, and writing a disk or memory range
// back. A failed read leaves the buffer alone and has set its message.
#pragma once

#include "platform/uefi/protocols/cpu_io2.h"
#include "shell/commands/edit/status_bar.h"
#include "shell/commands/hexedit/hex_buffer.h"

// What a read brought: bytes for TakeBytes and where they came from.
struct LOADED_SOURCE {
  POOL_PTR<UINT8> Bytes;
  UINTN Size = 0;
  HEX_SOURCE Source;
};

// A file as the text editor reads one: a new name is proven writable and
// starts empty; a directory is refused.
EFI_STATUS ReadFileSource(const CHAR16* Name, STATUS_BAR& Status, LOADED_SOURCE* Loaded);
// Count blocks from First of the Block I/O device that the mapping Disk
// ("blk0", "fs0:") names; the range must lie on the device.
EFI_STATUS ReadDiskSource(const CHAR16* Disk, UINT64 First, UINT64 Count, STATUS_BAR& Status,
                          LOADED_SOURCE* Loaded);
// Size bytes from Address through CPU I/O 2 (nullptr: the firmware has
// none, and memory cannot be read).
EFI_STATUS ReadMemorySource(EFI_CPU_IO2_PROTOCOL* CpuIo, UINT64 Address, UINT64 Size, STATUS_BAR& Status,
                            LOADED_SOURCE* Loaded);

// Writes a disk or memory buffer back over the range it was read from.
EFI_STATUS WriteRangeBack(const BUFFER_IMAGE& Image, EFI_CPU_IO2_PROTOCOL* CpuIo);
