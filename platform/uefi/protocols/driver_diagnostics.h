// Driver Diagnostics protocols (UEFI 2.10, 11.4), version 1 (ISO 639-2
// languages) and version 2 (RFC 4646 languages).
#pragma once

#include "platform/uefi/base.h"

// Lets a caller run a self-test on a controller through the driver that manages it. The two
// protocols share this enum and the same layout, and differ in their GUID and in the language code
// format. A caller picks a code from SupportedLanguages, hands it to RunDiagnostics with a test
// type, and reads the returned status before the error outputs. Field order and the 32-bit enum
// are a binary contract with separately built drivers.
enum EFI_DRIVER_DIAGNOSTIC_TYPE : UINT32 {
  EfiDriverDiagnosticTypeStandard = 0,
  EfiDriverDiagnosticTypeExtended = 1,
  EfiDriverDiagnosticTypeManufacturing = 2,
  EfiDriverDiagnosticTypeCancel = 3,
  EfiDriverDiagnosticTypeMaximum
};

// On failure ErrorType names the error and Buffer (BufferSize bytes, pool memory
// the caller frees) describes it.
struct EFI_DRIVER_DIAGNOSTICS_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x0784924f, 0xe296, 0x11d4, {0x9a, 0x49, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};
  EFI_STATUS(EFIAPI* RunDiagnostics)(EFI_DRIVER_DIAGNOSTICS_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                     EFI_HANDLE ChildHandle, EFI_DRIVER_DIAGNOSTIC_TYPE DiagnosticType,
                                     const CHAR8* Language, EFI_GUID** ErrorType, UINTN* BufferSize,
                                     CHAR16** Buffer);
  const CHAR8* SupportedLanguages;
};
// Two 8-byte pointers make 16, which ties this layout to 64-bit targets; GUID is static and takes
// no room in the record.
static_assert(sizeof(EFI_DRIVER_DIAGNOSTICS_PROTOCOL) == 16);
static_assert(__builtin_offsetof(EFI_DRIVER_DIAGNOSTICS_PROTOCOL, SupportedLanguages) == 8);

struct EFI_DRIVER_DIAGNOSTICS2_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x4d330321, 0x025f, 0x4aac, {0x90, 0xd8, 0x5e, 0xd9, 0x00, 0x17, 0x3b, 0x63}};
  EFI_STATUS(EFIAPI* RunDiagnostics)(EFI_DRIVER_DIAGNOSTICS2_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                     EFI_HANDLE ChildHandle, EFI_DRIVER_DIAGNOSTIC_TYPE DiagnosticType,
                                     const CHAR8* Language, EFI_GUID** ErrorType, UINTN* BufferSize,
                                     CHAR16** Buffer);
  const CHAR8* SupportedLanguages;
};
static_assert(sizeof(EFI_DRIVER_DIAGNOSTICS2_PROTOCOL) == 16);
static_assert(__builtin_offsetof(EFI_DRIVER_DIAGNOSTICS2_PROTOCOL, SupportedLanguages) == 8);
