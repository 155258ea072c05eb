// HII Configuration Routing protocol (UEFI 2.10, 35.4). Requests and results
// are configuration strings ("GUID=...&NAME=...&PATH=...&OFFSET=...").
#pragma once

#include "platform/uefi/protocols/device_path.h"

// Progress points into the caller's input at the first unprocessed character;
// Results, Config and AltCfgResp are new pool strings the caller frees.
struct EFI_HII_CONFIG_ROUTING_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x587e72d7, 0xcc50, 0x4f79, {0x82, 0x09, 0xca, 0x29, 0x1f, 0xc1, 0xa1, 0x0f}};
  // Collects current settings for the elements Request names, while ExportConfig takes no request
  // and gathers the settings of the whole system.
  EFI_STATUS(EFIAPI* ExtractConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* Request,
                                    const CHAR16** Progress, EFI_STRING* Results);
  EFI_STATUS(EFIAPI* ExportConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, EFI_STRING* Results);
  // Hands each part of Configuration to the driver that owns it. On failure, earlier parts may
  // already have been applied.
  EFI_STATUS(EFIAPI* RouteConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* Configuration,
                                  const CHAR16** Progress);
  EFI_STATUS(EFIAPI* BlockToConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* ConfigRequest,
                                    const UINT8* Block, UINTN BlockSize, EFI_STRING* Config,
                                    const CHAR16** Progress);
  // BlockSize is the block's length in bytes on entry, but on success the index of the last byte
  // modified. An element with OFFSET=4 and WIDTH=2 writes bytes 4 and 5, so it returns 5, not 6.
  EFI_STATUS(EFIAPI* ConfigToBlock)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* ConfigResp,
                                    UINT8* Block, UINTN* BlockSize, const CHAR16** Progress);
  // A NULL Guid, Name or DevicePath leaves that part out of the match. A NULL AltCfgId selects the
  // current settings instead of an alternative set.
  EFI_STATUS(EFIAPI* GetAltConfig)(const EFI_HII_CONFIG_ROUTING_PROTOCOL* This, const CHAR16* ConfigResp,
                                   const EFI_GUID* Guid, const CHAR16* Name,
                                   const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const CHAR16* AltCfgId,
                                   EFI_STRING* AltCfgResp);
};
static_assert(sizeof(EFI_HII_CONFIG_ROUTING_PROTOCOL) == 48);
static_assert(__builtin_offsetof(EFI_HII_CONFIG_ROUTING_PROTOCOL, RouteConfig) == 16);
static_assert(__builtin_offsetof(EFI_HII_CONFIG_ROUTING_PROTOCOL, GetAltConfig) == 40);
