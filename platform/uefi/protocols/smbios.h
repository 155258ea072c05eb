// SMBIOS protocol (UEFI Platform Initialization 1.8, volume 5, 6.2): the
// firmware's own view of its SMBIOS records.
#pragma once

#include "platform/uefi/smbios_tables.h"

using EFI_SMBIOS_HANDLE = UINT16;
using EFI_SMBIOS_TYPE = UINT8;
using EFI_SMBIOS_STRING = CHAR8;
using EFI_SMBIOS_TABLE_HEADER = SMBIOS_STRUCTURE;

// Starts a GetNext walk, and asks Add for a new handle.
constexpr EFI_SMBIOS_HANDLE SMBIOS_HANDLE_PI_RESERVED = 0xFFFE;

struct EFI_SMBIOS_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x03583ff6, 0xcb36, 0x4940, {0x94, 0x7e, 0xb9, 0xb3, 0x9f, 0x4a, 0xfa, 0xf7}};
  EFI_STATUS(EFIAPI* Add)(const EFI_SMBIOS_PROTOCOL* This, EFI_HANDLE ProducerHandle, EFI_SMBIOS_HANDLE* SmbiosHandle,
                          EFI_SMBIOS_TABLE_HEADER* Record);
  EFI_STATUS(EFIAPI* UpdateString)(const EFI_SMBIOS_PROTOCOL* This, EFI_SMBIOS_HANDLE* SmbiosHandle,
                                   UINTN* StringNumber, CHAR8* String);
  EFI_STATUS(EFIAPI* Remove)(const EFI_SMBIOS_PROTOCOL* This, EFI_SMBIOS_HANDLE SmbiosHandle);
  // Type NULL walks every record; Record points into the firmware's copy.
  EFI_STATUS(EFIAPI* GetNext)(const EFI_SMBIOS_PROTOCOL* This, EFI_SMBIOS_HANDLE* SmbiosHandle,
                              EFI_SMBIOS_TYPE* Type, EFI_SMBIOS_TABLE_HEADER** Record, EFI_HANDLE* ProducerHandle);
  UINT8 MajorVersion;
  UINT8 MinorVersion;
};
static_assert(sizeof(EFI_SMBIOS_PROTOCOL) == 40);
static_assert(__builtin_offsetof(EFI_SMBIOS_PROTOCOL, GetNext) == 24);
static_assert(__builtin_offsetof(EFI_SMBIOS_PROTOCOL, MajorVersion) == 32);
static_assert(__builtin_offsetof(EFI_SMBIOS_PROTOCOL, MinorVersion) == 33);
