/*
 * Reads, writes, empties and resizes files through the shell protocol. Reading and writing move at
 * most 1 MiB per call and advance by the count the call reports, so a short transfer is continued
 * rather than lost. OpenReplacing and ChangeFileSize both try ResizeFile first and have another
 * way for a file system that refuses it.
 */
#include "shell/commands/debug/file_contents.h"

#include "platform/runtime/firmware.h"
#include "shell/lib/library_state.h"
#include "shell/lib/shell_file.h"

namespace {

// Reads and writes go in pieces a firmware's file driver takes in one call.
constexpr UINTN FILE_PIECE = 1024 * 1024;

constexpr UINT64 READ_WRITE_CREATE = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;

}  // namespace

STATUS_OR<FILE_CONTENTS> ReadWholeFile(SHELL_FILE_HANDLE File) {
  UINT64 Size = 0;
  const EFI_STATUS SizeStatus = gEfiShellProtocol->GetFileSize(File, &Size);
  if (EFI_ERROR(SizeStatus)) return STATUS_OR<FILE_CONTENTS>::Failure(SizeStatus);
  // Checked before the allocation, so an oversized file costs no memory, and the casts to UINTN
  // below lose nothing even where UINTN has 32 bits.
  if (Size > LARGEST_WHOLE_FILE) return STATUS_OR<FILE_CONTENTS>::Failure(EFI_BAD_BUFFER_SIZE);
  FILE_CONTENTS Contents;
  Contents.Data.Reset(static_cast<UINT8*>(AllocatePool(Size == 0 ? 1 : static_cast<UINTN>(Size))));
  if (!Contents.Data) return STATUS_OR<FILE_CONTENTS>::Failure(EFI_OUT_OF_RESOURCES);
  (void)gEfiShellProtocol->SetFilePosition(File, 0);
  while (Contents.Size < Size) {
    const UINT64 Left = Size - Contents.Size;
    // Piece goes in as the room offered and comes back as the bytes read. A file of 2.5 MiB takes
    // pieces of 1, 1 and 0.5 MiB if each read is full.
    UINTN Piece = Left < FILE_PIECE ? static_cast<UINTN>(Left) : FILE_PIECE;
    const EFI_STATUS Status = gEfiShellProtocol->ReadFile(File, &Piece, Contents.Data.Get() + Contents.Size);
    if (EFI_ERROR(Status)) return STATUS_OR<FILE_CONTENTS>::Failure(Status);
    // Without this, a read that succeeds but delivers nothing would be repeated for ever.
    if (Piece == 0) return STATUS_OR<FILE_CONTENTS>::Failure(EFI_END_OF_FILE);
    Contents.Size += Piece;
  }
  return Contents;
}

EFI_STATUS ResizeFile(SHELL_FILE_HANDLE File, UINT64 Size) {
  // The whole information block is fetched and handed back with only FileSize changed, so the
  // other fields, such as times and attributes, keep their values.
  POOL_PTR<EFI_FILE_INFO> Info(gEfiShellProtocol->GetFileInfo(File));
  if (!Info) return EFI_DEVICE_ERROR;
  Info->FileSize = Size;
  return gEfiShellProtocol->SetFileInfo(File, Info.Get());
}

STATUS_OR<SHELL_FILE> OpenReplacing(const CHAR16* Name) {
  STATUS_OR<SHELL_FILE> Opened = OpenShellFile(Name, READ_WRITE_CREATE);
  if (Opened.IsError()) return Opened;
  UINT64 Size = 0;
  if (EFI_ERROR(gEfiShellProtocol->GetFileSize(Opened.Value().Get(), &Size)) || Size == 0) return Opened;
  if (!EFI_ERROR(ResizeFile(Opened.Value().Get(), 0))) return Opened;
  const EFI_STATUS Deleted = Opened.Value().Delete();
  if (EFI_ERROR(Deleted)) return STATUS_OR<SHELL_FILE>::Failure(Deleted);
  return OpenShellFile(Name, READ_WRITE_CREATE);
}

EFI_STATUS WriteAll(SHELL_FILE_HANDLE File, const UINT8* Data, UINT64 Size) {
  UINT64 Done = 0;
  while (Done < Size) {
    const UINT64 Left = Size - Done;
    UINTN Piece = Left < FILE_PIECE ? static_cast<UINTN>(Left) : FILE_PIECE;
    const EFI_STATUS Status = gEfiShellProtocol->WriteFile(File, &Piece, const_cast<UINT8*>(Data + Done));
    if (EFI_ERROR(Status)) return Status;
    if (Piece == 0) return EFI_DEVICE_ERROR;
    Done += Piece;
  }
  return EFI_SUCCESS;
}

EFI_STATUS ChangeFileSize(SHELL_FILE_HANDLE File, UINT64 Size) {
  const EFI_STATUS Status = ResizeFile(File, Size);
  if (Status != EFI_ACCESS_DENIED && Status != EFI_UNSUPPORTED) return Status;
  UINT64 Current = 0;
  // Writing zeros can only lengthen a file, so a request to shrink returns the refusal that
  // ResizeFile gave. An equal size goes on but needs no write.
  if (EFI_ERROR(gEfiShellProtocol->GetFileSize(File, &Current)) || Size < Current) return Status;
  // One buffer of zeros serves every step: growing from 1 MiB to 3.5 MiB allocates 1 MiB and
  // writes 1, 1 and 0.5 MiB from it.
  const UINTN Piece = Size - Current < FILE_PIECE ? static_cast<UINTN>(Size - Current) : FILE_PIECE;
  POOL_PTR<UINT8> Zeros(static_cast<UINT8*>(AllocateZeroPool(Piece == 0 ? 1 : Piece)));
  if (!Zeros) return EFI_OUT_OF_RESOURCES;
  TRY_STATUS(gEfiShellProtocol->SetFilePosition(File, Current));
  while (Current < Size) {
    const UINT64 Left = Size - Current;
    const UINTN Step = Left < Piece ? static_cast<UINTN>(Left) : Piece;
    TRY_STATUS(WriteAll(File, Zeros.Get(), Step));
    Current += Step;
  }
  return EFI_SUCCESS;
}
