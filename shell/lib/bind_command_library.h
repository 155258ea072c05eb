// The binding of the command library to the running shell's protocols, and
// the file members commands call through it.
#pragma once

#include "platform/uefi/protocols/shell.h"

// The ten file members of the bound shell protocol, filled by
// BindCommandLibrary; nullptr members while unbound.
struct SHELL_FILE_FUNCTIONS {
  EFI_FILE_INFO*(EFIAPI* GetFileInfo)(SHELL_FILE_HANDLE FileHandle);
  EFI_STATUS(EFIAPI* SetFileInfo)(SHELL_FILE_HANDLE FileHandle, const EFI_FILE_INFO* FileInfo);
  EFI_STATUS(EFIAPI* ReadFile)(SHELL_FILE_HANDLE FileHandle, UINTN* ReadSize, VOID* Buffer);
  EFI_STATUS(EFIAPI* WriteFile)(SHELL_FILE_HANDLE FileHandle, UINTN* BufferSize, VOID* Buffer);
  EFI_STATUS(EFIAPI* CloseFile)(SHELL_FILE_HANDLE FileHandle);
  EFI_STATUS(EFIAPI* DeleteFile)(SHELL_FILE_HANDLE FileHandle);
  EFI_STATUS(EFIAPI* GetFilePosition)(SHELL_FILE_HANDLE FileHandle, UINT64* Position);
  EFI_STATUS(EFIAPI* SetFilePosition)(SHELL_FILE_HANDLE FileHandle, UINT64 Position);
  EFI_STATUS(EFIAPI* FlushFile)(SHELL_FILE_HANDLE FileHandle);
  EFI_STATUS(EFIAPI* GetFileSize)(SHELL_FILE_HANDLE FileHandle, UINT64* Size);
};

extern SHELL_FILE_FUNCTIONS gShellFileFunctions;

// Releases the earlier binding and binds gEfiShellProtocol (the one on the
// image handle, else the first in the system) and gEfiShellParametersProtocol
// (the one on the image handle). Run once at start-up and again by command
// handlers: a command always works on the shell that runs it. Always succeeds.
EFI_STATUS BindCommandLibrary();
