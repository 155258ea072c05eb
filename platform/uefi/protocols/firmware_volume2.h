// Firmware Volume 2 protocol (UEFI Platform Initialization 1.8, volume 3, 3.4.1):
// read here only for the user-interface names of images loaded from a volume.
#pragma once

#include "platform/uefi/base.h"

using EFI_FV_ATTRIBUTES = UINT64;
using EFI_FV_FILETYPE = UINT8;
using EFI_FV_FILE_ATTRIBUTES = UINT32;
using EFI_SECTION_TYPE = UINT8;
using EFI_FV_WRITE_POLICY = UINT32;

// The section that holds a file's user-interface name (NUL-terminated UCS-2).
constexpr EFI_SECTION_TYPE EFI_SECTION_USER_INTERFACE = 0x15;

// One entry of the array passed to WriteFile, whose NumberOfFiles gives the entry count.
struct EFI_FV_WRITE_FILE_DATA {
  EFI_GUID* NameGuid;
  EFI_FV_FILETYPE Type;
  EFI_FV_FILE_ATTRIBUTES FileAttributes;
  VOID* Buffer;
  UINT32 BufferSize;
};
static_assert(sizeof(EFI_FV_WRITE_FILE_DATA) == 32);
// Type is a single byte at 8, so 3 bytes of padding precede FileAttributes. BufferSize ends at 28,
// and 4 bytes of tail padding keep array entries 32 bytes apart.
static_assert(__builtin_offsetof(EFI_FV_WRITE_FILE_DATA, FileAttributes) == 12);
static_assert(__builtin_offsetof(EFI_FV_WRITE_FILE_DATA, Buffer) == 16);

struct EFI_FIRMWARE_VOLUME2_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x220e73b6, 0x6bdb, 0x4413, {0x84, 0x05, 0xb9, 0x74, 0xb1, 0x08, 0x61, 0x9a}};
  EFI_STATUS(EFIAPI* GetVolumeAttributes)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, EFI_FV_ATTRIBUTES* FvAttributes);
  // FvAttributes works both ways: it carries the requested settings in and the volume's resulting
  // settings out, so the caller's value may change.
  EFI_STATUS(EFIAPI* SetVolumeAttributes)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, EFI_FV_ATTRIBUTES* FvAttributes);
  // A NULL Buffer asks only for the size, type and attributes. A non-NULL Buffer pointing to a
  // NULL pointer makes the volume allocate the file's buffer from the pool, and the caller frees
  // it.
  EFI_STATUS(EFIAPI* ReadFile)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* NameGuid, VOID** Buffer,
                               UINTN* BufferSize, EFI_FV_FILETYPE* FoundType, EFI_FV_FILE_ATTRIBUTES* FileAttributes,
                               UINT32* AuthenticationStatus);
  // With *Buffer NULL the volume allocates the section's buffer from the pool
  // and the caller frees it.
  EFI_STATUS(EFIAPI* ReadSection)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* NameGuid,
                                  EFI_SECTION_TYPE SectionType, UINTN SectionInstance, VOID** Buffer,
                                  UINTN* BufferSize, UINT32* AuthenticationStatus);
  EFI_STATUS(EFIAPI* WriteFile)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, UINT32 NumberOfFiles,
                                EFI_FV_WRITE_POLICY WritePolicy, EFI_FV_WRITE_FILE_DATA* FileData);
  // Key carries the search position between calls: the caller allocates KeySize bytes, zeroes them
  // before the first call and leaves them alone afterwards. FileType is a filter on entry and the
  // found type on return, so it must be set again before each call. EFI_NOT_FOUND ends the walk.
  EFI_STATUS(EFIAPI* GetNextFile)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, VOID* Key, EFI_FV_FILETYPE* FileType,
                                  EFI_GUID* NameGuid, EFI_FV_FILE_ATTRIBUTES* Attributes, UINTN* Size);
  EFI_STATUS(EFIAPI* GetInfo)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* InformationType,
                              UINTN* BufferSize, VOID* Buffer);
  EFI_STATUS(EFIAPI* SetInfo)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* InformationType,
                              UINTN BufferSize, const VOID* Buffer);
  UINT32 KeySize;  // bytes of the Key buffer GetNextFile uses
  EFI_HANDLE ParentHandle;
};
static_assert(sizeof(EFI_FIRMWARE_VOLUME2_PROTOCOL) == 80);
static_assert(__builtin_offsetof(EFI_FIRMWARE_VOLUME2_PROTOCOL, ReadSection) == 24);
static_assert(__builtin_offsetof(EFI_FIRMWARE_VOLUME2_PROTOCOL, KeySize) == 64);
// Eight function pointers fill 64 bytes, KeySize ends at 68, and padding aligns the handle at 72.
static_assert(__builtin_offsetof(EFI_FIRMWARE_VOLUME2_PROTOCOL, ParentHandle) == 72);
