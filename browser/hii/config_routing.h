// Configuration routing (UEFI 2.10, 35.4). A request or result names its store
// by a header whose PATH is the device path of the driver handle that carries
// the store's configuration access protocol: routing hands each section of a
// multi-store string to that protocol. BlockToConfig and ConfigToBlock convert
// between a store's bytes and its configuration string.
#pragma once

#include "platform/uefi/protocols/hii_config_routing.h"

// The protocol, slots filled; it keeps no state.
extern EFI_HII_CONFIG_ROUTING_PROTOCOL gHiiConfigRouting;

// ConfigRequest is a header and block elements without values; Config gets
// the same text with each element's VALUE from Block. EFI_DEVICE_ERROR when an
// element reaches past BlockSize, EFI_INVALID_PARAMETER for a malformed
// request; *Progress is at the fault, or at the NUL on success.
EFI_STATUS BlockToConfig(const CHAR16* ConfigRequest, const UINT8* Block, UINTN BlockSize, EFI_STRING* Config,
                         const CHAR16** Progress);
// Writes the values of ConfigResp's elements into Block. The response ends at
// its NUL or where a further store's header begins (alternate configurations
// that drivers append). Nothing is written unless every element is well formed
// and fits: EFI_BUFFER_TOO_SMALL sets *BlockSize to the size needed; on
// success *BlockSize is the index of the last byte an element reaches.
EFI_STATUS ConfigToBlock(const CHAR16* ConfigResp, UINT8* Block, UINTN* BlockSize, const CHAR16** Progress);
// The same for the elements alone, the first one with its '&': what follows
// a response's header.
EFI_STATUS ElementsToBlock(const CHAR16* Elements, UINT8* Block, UINTN* BlockSize, const CHAR16** Progress);
