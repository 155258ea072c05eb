// The firmware's boot-logo service: where the platform keeps the logo it drew
// at start, so that a later screen can say the logo is gone.
#pragma once

#include "platform/uefi/protocols/graphics_output.h"

struct BOOT_LOGO_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xcdea2bd3, 0xfc25, 0x4c1c, {0xb9, 0x7c, 0xb3, 0x11, 0x86, 0x06, 0x49, 0x90}};
  // No buffer and a zero rectangle: no logo is on the screen any more.
  EFI_STATUS(EFIAPI* SetBootLogo)(BOOT_LOGO_PROTOCOL* This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* BltBuffer,
                                  UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height);
};
static_assert(sizeof(BOOT_LOGO_PROTOCOL) == 8);
