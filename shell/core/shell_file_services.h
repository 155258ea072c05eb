// The file members of the shell protocol: opening by shell path (with the
// special names of the standard streams, the NUL device and environment
// variables), creating, closing, deleting, volume roots, file information and
// the members that pass straight through to the handle.
#pragma once

#include "platform/uefi/protocols/shell.h"

EFI_STATUS EFIAPI ShellOpenFileByName(const CHAR16* FileName, SHELL_FILE_HANDLE* FileHandle, UINT64 OpenMode);
EFI_STATUS EFIAPI ShellCreateFile(const CHAR16* FileName, UINT64 FileAttribs, SHELL_FILE_HANDLE* FileHandle);
EFI_STATUS EFIAPI ShellCloseFile(SHELL_FILE_HANDLE FileHandle);
EFI_STATUS EFIAPI ShellDeleteFile(SHELL_FILE_HANDLE FileHandle);
// A missing file gives EFI_NOT_FOUND and nothing is created.
EFI_STATUS EFIAPI ShellDeleteFileByName(const CHAR16* FileName);
EFI_STATUS EFIAPI ShellOpenRoot(EFI_DEVICE_PATH_PROTOCOL* DevicePath, SHELL_FILE_HANDLE* FileHandle);
EFI_STATUS EFIAPI ShellOpenRootByHandle(EFI_HANDLE DeviceHandle, SHELL_FILE_HANDLE* FileHandle);

// A new EFI_FILE_INFO the caller frees, or nullptr.
EFI_FILE_INFO* EFIAPI ShellGetFileInfo(SHELL_FILE_HANDLE FileHandle);
EFI_STATUS EFIAPI ShellSetFileInfo(SHELL_FILE_HANDLE FileHandle, const EFI_FILE_INFO* FileInfo);
EFI_STATUS EFIAPI ShellGetFileSize(SHELL_FILE_HANDLE FileHandle, UINT64* Size);

EFI_STATUS EFIAPI ShellReadFile(SHELL_FILE_HANDLE FileHandle, UINTN* ReadSize, VOID* Buffer);
EFI_STATUS EFIAPI ShellWriteFile(SHELL_FILE_HANDLE FileHandle, UINTN* BufferSize, VOID* Buffer);
EFI_STATUS EFIAPI ShellGetFilePosition(SHELL_FILE_HANDLE FileHandle, UINT64* Position);
EFI_STATUS EFIAPI ShellSetFilePosition(SHELL_FILE_HANDLE FileHandle, UINT64 Position);
EFI_STATUS EFIAPI ShellFlushFile(SHELL_FILE_HANDLE FileHandle);
