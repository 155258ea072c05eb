// The save file of dmpstore: variable records back to back, no header, no
// padding, nothing after the last. A record, all numbers little-endian:
//   UINT32    NameSize     bytes of Name, its NUL included
//   UINT32    DataSize     bytes of Data
//   CHAR16    Name[]       NameSize bytes, NUL-terminated
//   EFI_GUID  VendorGuid   16 bytes, in memory layout
//   UINT32    Attributes
//   UINT8     Data[]       DataSize bytes
//   UINT32    Crc32        CalculateCrc32 of every byte before it
// so a record is NameSize + DataSize + 32 bytes long.
#pragma once

#include "platform/runtime/list.h"
#include "platform/runtime/pool.h"

constexpr UINTN VARIABLE_RECORD_OVERHEAD = 32;

// The record of one variable, its CRC from the firmware's CalculateCrc32.
// EFI_BAD_BUFFER_SIZE when a size does not fit its 32-bit field,
// EFI_OUT_OF_RESOURCES, or the failure of CalculateCrc32.
EFI_STATUS BuildVariableRecord(const CHAR16* Name, const EFI_GUID& Guid, UINT32 Attributes, UINTN DataSize,
                               const void* Data, POOL_PTR<UINT8>* Record, UINTN* RecordSize);

// One checked record of a save file: a single pool block holding the entry,
// the name and the data, freed with FreeSavedVariables.
struct SAVED_VARIABLE {
  LIST_ENTRY Link;
  const CHAR16* Name;
  EFI_GUID Guid;
  UINT32 Attributes;
  UINT32 DataSize;
  const UINT8* Data;
};

// Where the bytes of a save file come from: Read fills Buffer with exactly
// Size bytes or fails (a short read is a failure).
struct SAVE_FILE_SOURCE {
  EFI_STATUS (*Read)(void* Context, UINTN Size, void* Buffer);
  void* Context;
  UINT64 FileSize;
};

// Reads the whole file into Records (an empty list head), in file order. A
// record's sizes are checked against what is left of the file before anything
// is allocated for it; its name must be even-sized, at least the NUL, and end
// at its first NUL; its CRC must hold; the records must end exactly at the end
// of the file. EFI_VOLUME_CORRUPTED when any of that fails or a read fails,
// EFI_OUT_OF_RESOURCES; on failure Records stays empty.
EFI_STATUS ReadSavedVariables(const SAVE_FILE_SOURCE& Source, LIST_ENTRY* Records);
void FreeSavedVariables(LIST_ENTRY* Records);
