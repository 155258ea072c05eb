/*
 * Implements the file calls of the shell protocol on top of the firmware's file protocol. Opening
 * by name first tries the special names (streams, the NUL device, environment variables) and then
 * resolves the name to a device path; roots are opened from a volume handle instead. Later calls
 * turn the shell handle back into a file protocol pointer and forward to it. A path may be
 * recorded for a handle, and closing or deleting removes that record before the file itself goes.
 */
#include "shell/core/shell_file_services.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/core/console_stdout.h"
#include "shell/core/env_var_file.h"
#include "shell/core/environment.h"
#include "shell/core/file_device_paths.h"
#include "shell/core/file_handle.h"
#include "shell/core/file_handle_paths.h"
#include "shell/core/nul_file.h"
#include "shell/core/open_file_path.h"
#include "shell/lib/library_state.h"
#include "shell/lib/map_list.h"

namespace {

bool IsVariableName(const CHAR16* Name) { return Name[0] == u'>' && Name[1] == u'v'; }

// ">vNAME": a file over the environment variable NAME. A non-volatile
// variable cannot be written through it (Write would make it volatile).
EFI_STATUS OpenVariableFile(const CHAR16* Name, bool ForWriting, SHELL_FILE_HANDLE* Handle) {
  const CHAR16* Variable = Name + 2;
  // A bare ">v" names no variable.
  if (*Variable == 0) return EFI_INVALID_PARAMETER;
  UINT32 Attributes = 0;
  POOL_PTR<CHAR16> Value(GetEnvEx(Variable, &Attributes));
  // Only an existing non-volatile variable is refused, and only for writing; reading it, or
  // writing a name that has no value yet, goes on.
  if (ForWriting && Value && (Attributes & EFI_VARIABLE_NON_VOLATILE) != 0) return EFI_INVALID_PARAMETER;
  EFI_FILE_PROTOCOL* File = CreateEnvFile(Variable);
  if (File == nullptr) return EFI_OUT_OF_RESOURCES;
  *Handle = File;
  return EFI_SUCCESS;
}

// The standard streams and the NUL device. EFI_NOT_FOUND: not a special name.
EFI_STATUS OpenSpecialName(const CHAR16* Name, SHELL_FILE_HANDLE* Handle, UINT64 OpenMode) {
  if (StrCmp(Name, u">i") == 0) {
    // Input is refused as soon as the write bit is set, even together with the read bit.
    if ((OpenMode & EFI_FILE_MODE_WRITE) != 0) return EFI_INVALID_PARAMETER;
    // The caller takes this status as "no special name" and goes on to try the name as a path.
    if (gEfiShellParametersProtocol == nullptr) return EFI_NOT_FOUND;
    *Handle = gEfiShellParametersProtocol->StdIn;
    return EFI_SUCCESS;
  }
  if (StrCmp(Name, u">o") == 0 || StrCmp(Name, u">e") == 0) {
    // The reverse of the input rule: a mode that holds the read bit is refused, so a read-write
    // open of ">o" or ">e" fails.
    if ((OpenMode & EFI_FILE_MODE_READ) != 0) return EFI_INVALID_PARAMETER;
    *Handle = Name[1] == u'o' ? ConsoleStdOut() : ConsoleStdErr();
    return EFI_SUCCESS;
  }
  if (IsNulName(Name)) {
    *Handle = NulFile();
    return EFI_SUCCESS;
  }
  // Its failures are not EFI_NOT_FOUND, so a refused variable name is not tried as a path
  // afterwards.
  if (IsVariableName(Name)) return OpenVariableFile(Name, (OpenMode & EFI_FILE_MODE_WRITE) != 0, Handle);
  return EFI_NOT_FOUND;
}

EFI_STATUS OpenByShellPath(const CHAR16* Name, UINT64 OpenMode, UINT64 Attributes, SHELL_FILE_HANDLE* Handle) {
  // The device path is needed only for the open and is freed when this function returns.
  DEVICE_PATH_PTR DevicePath(GetDevicePathFromFilePath(Name));
  if (!DevicePath) return EFI_NOT_FOUND;
  EFI_FILE_PROTOCOL* File = nullptr;
  // A name with its mapping is already the shell path to record.
  const CHAR16* ShellPath = StrChr(Name, u':') != nullptr ? Name : nullptr;
  // Without a colon, as in "dir\a.txt", ShellPath is null and the callee is given no shell path;
  // with "fs0:\a.txt" the name itself is passed.
  const EFI_STATUS Status = OpenFileByDevicePath(DevicePath.Get(), OpenMode, Attributes, &File, ShellPath);
  // The caller's handle is written on success only, so it keeps the null that the public functions
  // stored before.
  if (!EFI_ERROR(Status)) *Handle = File;
  return Status;
}

}  // namespace

EFI_STATUS EFIAPI ShellOpenFileByName(const CHAR16* FileName, SHELL_FILE_HANDLE* FileHandle, UINT64 OpenMode) {
  if (FileName == nullptr || FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  *FileHandle = nullptr;
  const EFI_STATUS Status = OpenSpecialName(FileName, FileHandle, OpenMode);
  // Any other result is final: success, or the refusal of a special name in the wrong mode.
  if (Status != EFI_NOT_FOUND) return Status;
  return OpenByShellPath(FileName, OpenMode, 0, FileHandle);
}

// Creates a file, or opens it if the file system already has it, for reading and writing. Of the
// special names only the NUL device and variables are recognised here; the stream names are
// handled as paths.
EFI_STATUS EFIAPI ShellCreateFile(const CHAR16* FileName, UINT64 FileAttribs, SHELL_FILE_HANDLE* FileHandle) {
  if (FileName == nullptr || FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  *FileHandle = nullptr;
  if (IsNulName(FileName)) {
    *FileHandle = NulFile();
    return EFI_SUCCESS;
  }
  // Creating counts as writing, so a non-volatile variable is refused.
  if (IsVariableName(FileName)) return OpenVariableFile(FileName, true, FileHandle);
  return OpenByShellPath(FileName, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE, FileAttribs,
                         FileHandle);
}

EFI_STATUS EFIAPI ShellCloseFile(SHELL_FILE_HANDLE FileHandle) {
  if (FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  // The record is found by the handle, so it must go while the handle is still valid. Left behind,
  // it could be matched to a later file that gets the same address.
  RemoveHandlePath(FileHandle);
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(FileHandle);
  return File->Close(File);
}

// Consumes the handle as closing does: it must not be used or closed afterwards, whatever the
// status says.
EFI_STATUS EFIAPI ShellDeleteFile(SHELL_FILE_HANDLE FileHandle) {
  if (FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  RemoveHandlePath(FileHandle);
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(FileHandle);
  return File->Delete(File);
}

// The name goes straight to path resolution, without the special names, so ">v" names do not
// delete variables here.
EFI_STATUS EFIAPI ShellDeleteFileByName(const CHAR16* FileName) {
  if (FileName == nullptr) return EFI_INVALID_PARAMETER;
  // Opened without the create bit: deleting what is not there must not make it.
  SHELL_FILE_HANDLE Handle = nullptr;
  const EFI_STATUS Status = OpenByShellPath(FileName, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, 0, &Handle);
  if (EFI_ERROR(Status)) return Status;
  // The delete also ends the handle opened above, so no close follows.
  return ShellDeleteFile(Handle);
}

EFI_STATUS EFIAPI ShellOpenRoot(EFI_DEVICE_PATH_PROTOCOL* DevicePath, SHELL_FILE_HANDLE* FileHandle) {
  if (DevicePath == nullptr || FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  // Finds the volume that holds the path; the rest is shared with opening by handle.
  const EFI_HANDLE Volume = LocateFileSystem(DevicePath);
  if (Volume == nullptr) return EFI_NOT_FOUND;
  return ShellOpenRootByHandle(Volume, FileHandle);
}

EFI_STATUS EFIAPI ShellOpenRootByHandle(EFI_HANDLE DeviceHandle, SHELL_FILE_HANDLE* FileHandle) {
  if (DeviceHandle == nullptr || FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  *FileHandle = nullptr;
  VOID* FileSystemInterface = nullptr;
  VOID* PathInterface = nullptr;
  // Both interfaces are required before anything is opened: one opens the volume, the other finds
  // its mapping names. A failure here therefore leaves nothing to close.
  if (EFI_ERROR(gBS->HandleProtocol(DeviceHandle, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &FileSystemInterface)) ||
      EFI_ERROR(gBS->HandleProtocol(DeviceHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &PathInterface))) {
    return EFI_NOT_FOUND;
  }
  auto* FileSystem = static_cast<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*>(FileSystemInterface);
  EFI_FILE_PROTOCOL* Root = nullptr;
  EFI_STATUS Status = FileSystem->OpenVolume(FileSystem, &Root);
  if (EFI_ERROR(Status)) return Status;
  auto* DevicePath = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(PathInterface);
  // The function takes the address of the pointer, so it is given a local variable and
  // PathInterface stays as it was.
  POOL_PTR<CHAR16> Names(GetMapFromDevicePath(&DevicePath));
  // A volume without a mapping is still recorded, with an empty name.
  Status = AddHandlePath(Root, Names ? Names.Get() : u"");
  // A root whose path cannot be recorded is not handed out; it is closed so that the failure
  // leaves no open file.
  if (EFI_ERROR(Status)) {
    (void)Root->Close(Root);
    return Status;
  }
  *FileHandle = Root;
  return EFI_SUCCESS;
}

// Returns a pool block that the caller frees, or null on any failure.
EFI_FILE_INFO* EFIAPI ShellGetFileInfo(SHELL_FILE_HANDLE FileHandle) {
  if (FileHandle == nullptr) return nullptr;
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(FileHandle);
  UINTN Size = 0;
  // The first call passes no buffer and only asks for the size. The record ends in the file name,
  // so its length varies from file to file; any answer other than "too small" gives nothing to
  // allocate.
  if (File->GetInfo(File, &EFI_FILE_INFO::GUID, &Size, nullptr) != EFI_BUFFER_TOO_SMALL || Size == 0) return nullptr;
  POOL_PTR<EFI_FILE_INFO> Info(static_cast<EFI_FILE_INFO*>(AllocateZeroPool(Size)));
  if (!Info || EFI_ERROR(File->GetInfo(File, &EFI_FILE_INFO::GUID, &Size, Info.Get()))) return nullptr;
  return Info.Release();
}

EFI_STATUS EFIAPI ShellSetFileInfo(SHELL_FILE_HANDLE FileHandle, const EFI_FILE_INFO* FileInfo) {
  if (FileHandle == nullptr || FileInfo == nullptr) return EFI_INVALID_PARAMETER;
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(FileHandle);
  // Size is the byte length of the record including its name, not the length of the file, which is
  // FileSize.
  return File->SetInfo(File, &EFI_FILE_INFO::GUID, static_cast<UINTN>(FileInfo->Size), FileInfo);
}

EFI_STATUS EFIAPI ShellGetFileSize(SHELL_FILE_HANDLE FileHandle, UINT64* Size) {
  if (FileHandle == nullptr || Size == nullptr) return EFI_INVALID_PARAMETER;
  POOL_PTR<EFI_FILE_INFO> Info(ShellGetFileInfo(FileHandle));
  // The helper reports failure only as null, so the cause is lost and every failure, lack of
  // memory included, becomes this one status.
  if (!Info) return EFI_DEVICE_ERROR;
  *Size = Info->FileSize;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShellReadFile(SHELL_FILE_HANDLE FileHandle, UINTN* ReadSize, VOID* Buffer) {
  if (FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(FileHandle);
  // ReadSize carries the buffer's size in and the number of bytes read out.
  return File->Read(File, ReadSize, Buffer);
}

EFI_STATUS EFIAPI ShellWriteFile(SHELL_FILE_HANDLE FileHandle, UINTN* BufferSize, VOID* Buffer) {
  if (FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(FileHandle);
  // BufferSize works both ways too: bytes to write going in, bytes written coming out.
  return File->Write(File, BufferSize, Buffer);
}

EFI_STATUS EFIAPI ShellGetFilePosition(SHELL_FILE_HANDLE FileHandle, UINT64* Position) {
  if (FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(FileHandle);
  return File->GetPosition(File, Position);
}

EFI_STATUS EFIAPI ShellSetFilePosition(SHELL_FILE_HANDLE FileHandle, UINT64 Position) {
  if (FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(FileHandle);
  // The position is passed on unchanged, so its meaning and limits are those of the file behind
  // the handle.
  return File->SetPosition(File, Position);
}

EFI_STATUS EFIAPI ShellFlushFile(SHELL_FILE_HANDLE FileHandle) {
  if (FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  EFI_FILE_PROTOCOL* File = FileFromShellHandle(FileHandle);
  // The handle stays open and keeps its recorded path, unlike after a close.
  return File->Flush(File);
}
