// Driver Configuration protocols, version 1 (ISO 639-2 languages) and version 2
// (RFC 4646 languages). Older drivers publish them; newer ones offer HII forms.
#pragma once

#include "platform/uefi/base.h"

// Lets a driver set, check and reset the options of a controller it manages. SetOptions and
// ForceDefaults report through ActionRequired what the caller must do before the new options take
// effect, while OptionsValid answers by its status alone. The two protocol versions have the same
// layout and share this enum and the default types, but differ in GUID and language code format.
enum EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED : UINT32 {
  EfiDriverConfigurationActionNone = 0,
  EfiDriverConfigurationActionStopController = 1,
  EfiDriverConfigurationActionRestartController = 2,
  EfiDriverConfigurationActionRestartPlatform = 3,
  // Marks the end of the range and is not an action.
  EfiDriverConfigurationActionMaximum
};

// Default types of ForceDefaults; the performance name keeps the standard's spelling.
constexpr UINT32 EFI_DRIVER_CONFIGURATION_SAFE_DEFAULTS = 0x00000000;
// The default types are plain values, not flags: 3 is the performance set, not manufacturing and
// custom combined.
constexpr UINT32 EFI_DRIVER_CONFIGURATION_MANUFACTURING_DEFAULTS = 0x00000001;
constexpr UINT32 EFI_DRIVER_CONFIGURATION_CUSTOM_DEFAULTS = 0x00000002;
constexpr UINT32 EFI_DRIVER_CONFIGURATION_PERORMANCE_DEFAULTS = 0x00000003;

struct EFI_DRIVER_CONFIGURATION_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x107a772b, 0xd5e1, 0x11d4, {0x9a, 0x46, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};
  // A NULL ChildHandle means the options of the controller itself. The driver runs its own user
  // interface in the given Language, which should be one from SupportedLanguages.
  EFI_STATUS(EFIAPI* SetOptions)(EFI_DRIVER_CONFIGURATION_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                 EFI_HANDLE ChildHandle, const CHAR8* Language,
                                 EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* ActionRequired);
  EFI_STATUS(EFIAPI* OptionsValid)(EFI_DRIVER_CONFIGURATION_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                   EFI_HANDLE ChildHandle);
  // Takes no Language, since it applies DefaultType without asking the user.
  EFI_STATUS(EFIAPI* ForceDefaults)(EFI_DRIVER_CONFIGURATION_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                    EFI_HANDLE ChildHandle, UINT32 DefaultType,
                                    EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* ActionRequired);
  const CHAR8* SupportedLanguages;
};
// Three function pointers and one string pointer, 4 * 8 = 32 bytes.
static_assert(sizeof(EFI_DRIVER_CONFIGURATION_PROTOCOL) == 32);
static_assert(__builtin_offsetof(EFI_DRIVER_CONFIGURATION_PROTOCOL, ForceDefaults) == 16);
static_assert(__builtin_offsetof(EFI_DRIVER_CONFIGURATION_PROTOCOL, SupportedLanguages) == 24);

// A separate type although the slots match version 1, so the compiler rejects passing one
// version's This to the other's functions.
struct EFI_DRIVER_CONFIGURATION2_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xbfd7dc1d, 0x24f1, 0x40d9, {0x82, 0xe7, 0x2e, 0x09, 0xbb, 0x6b, 0x4e, 0xbe}};
  EFI_STATUS(EFIAPI* SetOptions)(EFI_DRIVER_CONFIGURATION2_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                 EFI_HANDLE ChildHandle, const CHAR8* Language,
                                 EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* ActionRequired);
  EFI_STATUS(EFIAPI* OptionsValid)(EFI_DRIVER_CONFIGURATION2_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                   EFI_HANDLE ChildHandle);
  EFI_STATUS(EFIAPI* ForceDefaults)(EFI_DRIVER_CONFIGURATION2_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                    EFI_HANDLE ChildHandle, UINT32 DefaultType,
                                    EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED* ActionRequired);
  // Codes are separated by ';' here, whereas version 1 packs three-letter codes with no separator,
  // so the two lists need different parsing.
  const CHAR8* SupportedLanguages;
};
static_assert(sizeof(EFI_DRIVER_CONFIGURATION2_PROTOCOL) == 32);
static_assert(__builtin_offsetof(EFI_DRIVER_CONFIGURATION2_PROTOCOL, ForceDefaults) == 16);
static_assert(__builtin_offsetof(EFI_DRIVER_CONFIGURATION2_PROTOCOL, SupportedLanguages) == 24);
