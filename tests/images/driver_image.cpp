// A test boot-service driver that does nothing: the shell must refuse to run
// it as an application.
#include "platform/runtime/entry.h"

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return EFI_SUCCESS; }
