/*
 * Reads a directory through its open handle into a shell file list. ReadDirectoryEntries rewinds
 * the handle, reads one record at a time into a buffer it reuses, and has NewEntry turn each
 * record into a list entry with its own copies. OpenDirectoryEntry opens a child relative to the
 * same kind of handle.
 */
#include "shell/commands/files/directory_entries.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "shell/commands/files/file_paths.h"
#include "shell/lib/clean_path.h"

namespace {

// Room for an entry with a name of 255 characters; the buffer grows when a
// file system reports a longer record.
constexpr UINTN FIRST_RECORD_SIZE = SIZE_OF_EFI_FILE_INFO + 256 * sizeof(CHAR16);

EFI_FILE_PROTOCOL* AsFile(SHELL_FILE_HANDLE Handle) { return static_cast<EFI_FILE_PROTOCOL*>(Handle); }

EFI_SHELL_FILE_INFO* NewEntry(const CHAR16* DirectoryPath, const EFI_FILE_INFO* Info) {
  POOL_PTR<EFI_SHELL_FILE_INFO> Entry(static_cast<EFI_SHELL_FILE_INFO*>(AllocateZeroPool(sizeof(EFI_SHELL_FILE_INFO))));
  if (!Entry) return nullptr;
  InitializeListHead(&Entry->Link);
  POOL_PTR<CHAR16> FullName = JoinPath(DirectoryPath, Info->FileName);
  POOL_PTR<CHAR16> FileName(StrDup(Info->FileName));
  POOL_PTR<EFI_FILE_INFO> Copy(static_cast<EFI_FILE_INFO*>(AllocateCopyPool(Info, static_cast<UINTN>(Info->Size))));
  // The three copies stay with their POOL_PTRs until all exist, so a failure here frees whatever
  // was allocated. Handle is left null by the zeroed allocation.
  if (!FullName || !FileName || !Copy) return nullptr;
  CleanPath(FullName.Get());
  Entry->Status = EFI_SUCCESS;
  Entry->FullName = FullName.Release();
  Entry->FileName = FileName.Release();
  Entry->Info = Copy.Release();
  return Entry.Release();
}

}  // namespace

EFI_STATUS ReadDirectoryEntries(SHELL_FILE_HANDLE Directory, const CHAR16* DirectoryPath, EFI_SHELL_FILE_INFO** List) {
  if (Directory == nullptr || DirectoryPath == nullptr || List == nullptr) return EFI_INVALID_PARAMETER;
  // The head is made before any read, so after a later failure the caller still has a valid,
  // perhaps empty, list to free.
  if (*List == nullptr) {
    *List = static_cast<EFI_SHELL_FILE_INFO*>(AllocateZeroPool(sizeof(EFI_SHELL_FILE_INFO)));
    if (*List == nullptr) return EFI_OUT_OF_RESOURCES;
    InitializeListHead(&(*List)->Link);
  }
  EFI_FILE_PROTOCOL* File = AsFile(Directory);
  TRY_STATUS(File->SetPosition(File, 0));
  UINTN Capacity = FIRST_RECORD_SIZE;
  POOL_PTR<EFI_FILE_INFO> Record(static_cast<EFI_FILE_INFO*>(AllocatePool(Capacity)));
  if (!Record) return EFI_OUT_OF_RESOURCES;
  for (;;) {
    // Read overwrites Size with the bytes used or needed, so it must be set again for each call.
    UINTN Size = Capacity;
    const EFI_STATUS Status = File->Read(File, &Size, Record.Get());
    // The directory position does not move in this case, so the retry gets the same record in the
    // larger buffer.
    if (Status == EFI_BUFFER_TOO_SMALL) {
      Capacity = Size;
      Record.Reset(static_cast<EFI_FILE_INFO*>(AllocatePool(Capacity)));
      if (!Record) return EFI_OUT_OF_RESOURCES;
      continue;
    }
    TRY_STATUS(Status);
    // A successful read of zero bytes marks the end of a directory.
    if (Size == 0) return EFI_SUCCESS;
    EFI_SHELL_FILE_INFO* Entry = NewEntry(DirectoryPath, Record.Get());
    if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
    InsertTailList(&(*List)->Link, &Entry->Link);
  }
}

EFI_STATUS OpenDirectoryEntry(SHELL_FILE_HANDLE Parent, const CHAR16* Name, SHELL_FILE_HANDLE* Entry) {
  if (Parent == nullptr || Name == nullptr || Entry == nullptr) return EFI_INVALID_PARAMETER;
  EFI_FILE_PROTOCOL* File = AsFile(Parent);
  EFI_FILE_PROTOCOL* Opened = nullptr;
  // *Entry is written only after a successful open.
  TRY_STATUS(File->Open(File, &Opened, Name, EFI_FILE_MODE_READ, 0));
  *Entry = Opened;
  return EFI_SUCCESS;
}
