/*
 * Wraps a file so that the first failed write or flush is remembered and stops the running
 * command. The other operations go straight to the wrapped file. A failure is kept in the record
 * and signalled through the shell's execution break event; later writes are refused with the same
 * status, and WatchedOutputFailure lets the caller ask for it. It has to be asked for before the
 * wrapper is closed or deleted, since both free the record.
 */
#include "shell/core/watched_output.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "shell/core/core_state.h"

namespace {

WATCHED_OUTPUT* Watch(EFI_FILE_PROTOCOL* This) { return FileHandleRecord<WATCHED_OUTPUT>(This); }
EFI_FILE_PROTOCOL* Inner(EFI_FILE_PROTOCOL* This) { return Watch(This)->Wrapped; }

// The first failure sticks: later ones neither replace it nor signal the event again.
void RecordFailure(WATCHED_OUTPUT* Output, EFI_STATUS Status) {
  if (EFI_ERROR(Output->Failure)) return;
  Output->Failure = Status;
  if (gShellCore.ExecutionBreak != nullptr) (void)gBS->SignalEvent(gShellCore.ExecutionBreak);
}

EFI_STATUS EFIAPI WatchedWrite(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, const VOID* Buffer) {
  if (BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  WATCHED_OUTPUT* Output = Watch(This);
  // After a failure nothing more reaches the wrapped file, and the caller is told that 0 bytes
  // were written.
  if (EFI_ERROR(Output->Failure)) {
    *BufferSize = 0;
    return Output->Failure;
  }
  // Write overwrites *BufferSize with the count written, so the requested size is saved for the
  // comparison.
  const UINTN Wanted = *BufferSize;
  EFI_STATUS Status = Output->Wrapped->Write(Output->Wrapped, BufferSize, Buffer);
  // A short write reported as success becomes a failure: 512 bytes wanted and 100 written gives
  // EFI_VOLUME_FULL.
  if (!EFI_ERROR(Status) && *BufferSize < Wanted) Status = EFI_VOLUME_FULL;
  if (EFI_ERROR(Status)) RecordFailure(Output, Status);
  return Status;
}

// The new handle comes directly from the wrapped file, so writes through it are not watched.
EFI_STATUS EFIAPI WatchedOpen(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                              UINT64 OpenMode, UINT64 Attributes) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  return File->Open(File, NewHandle, FileName, OpenMode, Attributes);
}

EFI_STATUS EFIAPI WatchedClose(EFI_FILE_PROTOCOL* This) {
  // The wrapped file's pointer is stored in the record, so it must be fetched before the record is
  // freed.
  EFI_FILE_PROTOCOL* File = Inner(This);
  FreePool(Watch(This));
  return File->Close(File);
}

// Delete closes the wrapped file too (UEFI 2.10, 13.5.1.4), so the wrapper goes.
EFI_STATUS EFIAPI WatchedDelete(EFI_FILE_PROTOCOL* This) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  FreePool(Watch(This));
  return File->Delete(File);
}

EFI_STATUS EFIAPI WatchedRead(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, VOID* Buffer) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  return File->Read(File, BufferSize, Buffer);
}

EFI_STATUS EFIAPI WatchedGetPosition(EFI_FILE_PROTOCOL* This, UINT64* Position) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  return File->GetPosition(File, Position);
}

EFI_STATUS EFIAPI WatchedSetPosition(EFI_FILE_PROTOCOL* This, UINT64 Position) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  return File->SetPosition(File, Position);
}

EFI_STATUS EFIAPI WatchedGetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN* BufferSize,
                                 VOID* Buffer) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  return File->GetInfo(File, InformationType, BufferSize, Buffer);
}

EFI_STATUS EFIAPI WatchedSetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN BufferSize,
                                 const VOID* Buffer) {
  EFI_FILE_PROTOCOL* File = Inner(This);
  return File->SetInfo(File, InformationType, BufferSize, Buffer);
}

// Unlike a write, a flush is still passed on after a failure. It can also be the first to report
// one, when the file system held data back.
EFI_STATUS EFIAPI WatchedFlush(EFI_FILE_PROTOCOL* This) {
  WATCHED_OUTPUT* Output = Watch(This);
  const EFI_STATUS Status = Output->Wrapped->Flush(Output->Wrapped);
  if (EFI_ERROR(Status)) RecordFailure(Output, Status);
  return Status;
}

}  // namespace

// On success, closing the wrapper also closes Wrapped; on nullptr, Wrapped is untouched and
// remains the caller's.
EFI_FILE_PROTOCOL* CreateWatchedOutput(EFI_FILE_PROTOCOL* Wrapped) {
  if (Wrapped == nullptr) return nullptr;
  auto* Output = PoolNew<WATCHED_OUTPUT>();
  if (Output == nullptr) return nullptr;
  // This sets the whole protocol structure, so it must come before the methods are assigned.
  Output->File = MakeFileProtocol();
  Output->File.Open = WatchedOpen;
  Output->File.Close = WatchedClose;
  Output->File.Delete = WatchedDelete;
  Output->File.Read = WatchedRead;
  Output->File.Write = WatchedWrite;
  Output->File.GetPosition = WatchedGetPosition;
  Output->File.SetPosition = WatchedSetPosition;
  Output->File.GetInfo = WatchedGetInfo;
  Output->File.SetInfo = WatchedSetInfo;
  Output->File.Flush = WatchedFlush;
  Output->Wrapped = Wrapped;
  Output->Failure = EFI_SUCCESS;
  return &Output->File;
}

EFI_STATUS WatchedOutputFailure(SHELL_FILE_HANDLE Handle) {
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(Handle);
  // The Write pointer identifies a wrapper made here; the check must precede Watch, which would
  // misread any other file's memory. Other handles report EFI_SUCCESS, just like a wrapper without
  // a failure.
  if (File == nullptr || File->Write != WatchedWrite) return EFI_SUCCESS;
  return Watch(File)->Failure;
}
