/*
 * Converts variables to and from the records of a save file. BuildVariableRecord lays out one
 * record in a new buffer and closes it with a CRC. ReadSavedVariables goes the other way, calling
 * ReadRecord until the file size is used up and linking the checked entries into a list that
 * FreeSavedVariables releases. Both directions share the field sizes below and the byte-wise
 * Load32 and Store32, so a layout change must be made on both sides.
 */
#include "shell/commands/debug/variable_save_file.h"

#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"

namespace {

constexpr UINTN SIZE_FIELDS = 2 * sizeof(UINT32);
// Name, then the GUID, the attributes and the CRC after the data.
constexpr UINTN FIELDS_AFTER_NAME = sizeof(EFI_GUID) + sizeof(UINT32);
// 8 bytes of sizes, 20 for GUID and attributes and 4 of CRC make the 32 that the header promises.
static_assert(SIZE_FIELDS + FIELDS_AFTER_NAME + sizeof(UINT32) == VARIABLE_RECORD_OVERHEAD);

// Assembled byte by byte, so the field needs no alignment; the bytes 34 12 00 00 give 0x1234.
UINT32 Load32(const UINT8* Bytes) {
  return static_cast<UINT32>(Bytes[0]) | static_cast<UINT32>(Bytes[1]) << 8 | static_cast<UINT32>(Bytes[2]) << 16 |
         static_cast<UINT32>(Bytes[3]) << 24;
}

void Store32(UINT8* Bytes, UINT32 Value) {
  for (UINTN I = 0; I < 4; ++I) Bytes[I] = static_cast<UINT8>(Value >> (8 * I));
}

// The first NUL is the last character: the name is what SetVariable will see.
bool IsTerminatedName(const CHAR16* Name, UINTN Characters) {
  // Characters must be at least 1, or the last read would fall before the name; ReadRecord has
  // checked that by then.
  for (UINTN I = 0; I + 1 < Characters; ++I)
    if (Name[I] == u'\0') return false;
  return Name[Characters - 1] == u'\0';
}

// One record, from its two size fields on. The entry and the raw record share
// one block: the entry first, then the record, into which Name and Data point.
EFI_STATUS ReadRecord(const SAVE_FILE_SOURCE& Source, UINT64 Left, SAVED_VARIABLE** Entry, UINT64* Consumed) {
  if (Left < SIZE_FIELDS) return EFI_VOLUME_CORRUPTED;
  UINT8 Sizes[SIZE_FIELDS];
  if (EFI_ERROR(Source.Read(Source.Context, SIZE_FIELDS, Sizes))) return EFI_VOLUME_CORRUPTED;
  const UINT32 NameSize = Load32(Sizes);
  const UINT32 DataSize = Load32(Sizes + 4);
  // 64-bit sums: two 32-bit sizes cannot wrap them, so a record claiming more
  // than the file holds is caught here, before any allocation.
  const UINT64 Rest = static_cast<UINT64>(NameSize) + DataSize + (VARIABLE_RECORD_OVERHEAD - SIZE_FIELDS);
  // Left is at least SIZE_FIELDS here, so the subtraction cannot wrap.
  if (Rest > Left - SIZE_FIELDS) return EFI_VOLUME_CORRUPTED;
  if (NameSize < sizeof(CHAR16) || NameSize % sizeof(CHAR16) != 0) return EFI_VOLUME_CORRUPTED;

  // A 6-byte name with 2 bytes of data gives Rest = 6 + 2 + 24 = 32 and a record of 40 bytes.
  const UINTN RecordSize = static_cast<UINTN>(SIZE_FIELDS + Rest);
  POOL_PTR<UINT8> Block(static_cast<UINT8*>(AllocatePool(sizeof(SAVED_VARIABLE) + RecordSize)));
  if (!Block) return EFI_OUT_OF_RESOURCES;
  UINT8* Record = Block.Get() + sizeof(SAVED_VARIABLE);
  // The size fields were read separately but are covered by the CRC, so they are put back in front
  // of the rest.
  CopyMem(Record, Sizes, SIZE_FIELDS);
  if (EFI_ERROR(Source.Read(Source.Context, static_cast<UINTN>(Rest), Record + SIZE_FIELDS))) {
    return EFI_VOLUME_CORRUPTED;
  }
  // All but the last four bytes, which hold the stored CRC.
  const UINTN Checked = RecordSize - sizeof(UINT32);
  UINT32 Crc = 0;
  if (EFI_ERROR(gBS->CalculateCrc32(Record, Checked, &Crc)) || Crc != Load32(Record + Checked)) {
    return EFI_VOLUME_CORRUPTED;
  }
  const auto* Name = reinterpret_cast<const CHAR16*>(Record + SIZE_FIELDS);
  if (!IsTerminatedName(Name, NameSize / sizeof(CHAR16))) return EFI_VOLUME_CORRUPTED;

  auto* Saved = reinterpret_cast<SAVED_VARIABLE*>(Block.Get());
  const UINT8* AfterName = Record + SIZE_FIELDS + NameSize;
  Saved->Name = Name;
  // A name of 6 bytes leaves the GUID off a 4-byte boundary, so it is copied out rather than
  // pointed to.
  CopyMem(&Saved->Guid, AfterName, sizeof(EFI_GUID));
  Saved->Attributes = Load32(AfterName + sizeof(EFI_GUID));
  Saved->DataSize = DataSize;
  // Points into the block, as Name does, so both are valid only until the entry is freed.
  Saved->Data = AfterName + FIELDS_AFTER_NAME;
  *Entry = reinterpret_cast<SAVED_VARIABLE*>(Block.Release());
  *Consumed = RecordSize;
  return EFI_SUCCESS;
}

}  // namespace

// The outputs are written only on success; Record then owns the buffer.
EFI_STATUS BuildVariableRecord(const CHAR16* Name, const EFI_GUID& Guid, UINT32 Attributes, UINTN DataSize,
                               const void* Data, POOL_PTR<UINT8>* Record, UINTN* RecordSize) {
  const UINTN NameSize = StrSize(Name);
  if (NameSize > 0xFFFFFFFFU || DataSize > 0xFFFFFFFFU - NameSize - VARIABLE_RECORD_OVERHEAD) {
    return EFI_BAD_BUFFER_SIZE;
  }
  const UINTN Size = NameSize + DataSize + VARIABLE_RECORD_OVERHEAD;
  POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocatePool(Size)));
  if (!Bytes) return EFI_OUT_OF_RESOURCES;
  UINT8* At = Bytes.Get();
  Store32(At, static_cast<UINT32>(NameSize));
  Store32(At + 4, static_cast<UINT32>(DataSize));
  At += SIZE_FIELDS;
  CopyMem(At, Name, NameSize);
  At += NameSize;
  CopyMem(At, &Guid, sizeof(EFI_GUID));
  Store32(At + sizeof(EFI_GUID), Attributes);
  At += FIELDS_AFTER_NAME;
  // Data is not touched when DataSize is 0, so it may be null then.
  if (DataSize != 0) CopyMem(At, Data, DataSize);
  UINT32 Crc = 0;
  // Must come after the other fields are stored. With a 6-byte name and 2 data bytes Size is 40:
  // the CRC covers bytes 0 to 35 and goes to offset 36, which is At + DataSize = 34 + 2.
  TRY_STATUS(gBS->CalculateCrc32(Bytes.Get(), Size - sizeof(UINT32), &Crc));
  Store32(At + DataSize, Crc);
  *Record = static_cast<POOL_PTR<UINT8>&&>(Bytes);
  *RecordSize = Size;
  return EFI_SUCCESS;
}

EFI_STATUS ReadSavedVariables(const SAVE_FILE_SOURCE& Source, LIST_ENTRY* Records) {
  InitializeListHead(Records);
  UINT64 Consumed = 0;
  // An accepted record is at least 34 bytes long, so the loop moves forward, and none may exceed
  // what is left, so Consumed cannot pass FileSize.
  while (Consumed < Source.FileSize) {
    SAVED_VARIABLE* Entry = nullptr;
    UINT64 RecordSize = 0;
    const EFI_STATUS Status = ReadRecord(Source, Source.FileSize - Consumed, &Entry, &RecordSize);
    if (EFI_ERROR(Status)) {
      // One bad record discards the good ones before it, so the caller gets the whole file or
      // nothing.
      FreeSavedVariables(Records);
      return Status;
    }
    InsertTailList(Records, &Entry->Link);
    Consumed += RecordSize;
  }
  return EFI_SUCCESS;
}

void FreeSavedVariables(LIST_ENTRY* Records) {
  while (!IsListEmpty(Records)) {
    LIST_ENTRY* Link = Records->ForwardLink;
    RemoveEntryList(Link);
    // A single free releases the entry with its name and data, because ReadRecord placed them in
    // one block.
    FreePool(BASE_CR(Link, SAVED_VARIABLE, Link));
  }
}
