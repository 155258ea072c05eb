/*
 * Binds the firmware first, because the version line is printed through gST, then returns success
 * at once.
 */
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  gST->ConOut->OutputString(gST->ConOut, u"UEFI Interactive Shell v2.2\r\n");
  return EFI_SUCCESS;
}
