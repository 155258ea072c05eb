#include "shell/commands/files/volume_info.h"

POOL_PTR<EFI_FILE_SYSTEM_INFO> GetVolumeInfo(SHELL_FILE_HANDLE Handle) {
  if (Handle == nullptr) return POOL_PTR<EFI_FILE_SYSTEM_INFO>();
  // Every shell file handle is an EFI_FILE_PROTOCOL; the shell's own kinds
  // answer EFI_UNSUPPORTED for this information type.
  EFI_FILE_PROTOCOL* File = static_cast<EFI_FILE_PROTOCOL*>(Handle);
  UINTN Size = 0;
  EFI_STATUS Status = File->GetInfo(File, &EFI_FILE_SYSTEM_INFO::GUID, &Size, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL || Size < SIZE_OF_EFI_FILE_SYSTEM_INFO) return POOL_PTR<EFI_FILE_SYSTEM_INFO>();
  POOL_PTR<EFI_FILE_SYSTEM_INFO> Info(static_cast<EFI_FILE_SYSTEM_INFO*>(AllocateZeroPool(Size)));
  if (!Info) return Info;
  Status = File->GetInfo(File, &EFI_FILE_SYSTEM_INFO::GUID, &Size, Info.Get());
  if (EFI_ERROR(Status)) Info.Reset();
  return Info;
}
