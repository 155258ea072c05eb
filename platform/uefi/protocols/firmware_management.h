// Firmware Management protocol (UEFI 2.10, 23.1) and its image descriptor.
#pragma once

#include "platform/uefi/base.h"

// A dependency expression of any length (UEFI 2.10, 23.2).
struct EFI_FIRMWARE_IMAGE_DEP {
  // One element stands for a longer byte sequence, so sizeof gives 1 whatever the real length is
  // and must not be used to copy or bound an expression.
  UINT8 Dependencies[1];
};

// Version 4 of the descriptor. Older firmware hands out shorter versions: a
// reader steps through the array by the DescriptorSize GetImageInfo returns and
// reads only the fields of the DescriptorVersion it reports.
struct EFI_FIRMWARE_IMAGE_DESCRIPTOR {
  // The number that GetImage, SetImage and CheckImage take to select an image. It counts from 1,
  // so it is not the position in the descriptor array.
  UINT8 ImageIndex;
  EFI_GUID ImageTypeId;
  UINT64 ImageId;
  CHAR16* ImageIdName;
  UINT32 Version;
  CHAR16* VersionName;
  UINTN Size;
  // Says which bits of AttributesSetting carry meaning. With supported 0x3 and setting 0x1 the
  // image is updatable and needs no reset, while the other attributes are unknown rather than off.
  UINT64 AttributesSupported;
  UINT64 AttributesSetting;
  UINT64 Compatibilities;
  // Version 2 and later.
  UINT32 LowestSupportedImageVersion;
  // Version 3 and later.
  UINT32 LastAttemptVersion;
  // Holds one of the LAST_ATTEMPT_STATUS values below, not an EFI_STATUS: a 64-bit EFI_STATUS
  // keeps its error flag in the top bit, which would be lost in 32 bits.
  UINT32 LastAttemptStatus;
  UINT64 HardwareInstance;
  // Version 4 and later.
  EFI_FIRMWARE_IMAGE_DEP* Dependencies;
};
// The GUID needs 4-byte alignment, so 3 bytes of padding follow ImageIndex. It ends at 20, and 4
// more bytes of padding bring ImageId to 24.
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, ImageTypeId) == 4);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, ImageId) == 24);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, ImageIdName) == 32);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, Version) == 40);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, VersionName) == 48);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, Size) == 56);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, AttributesSupported) == 64);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, Compatibilities) == 80);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, LowestSupportedImageVersion) == 88);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, LastAttemptVersion) == 92);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, LastAttemptStatus) == 96);
// LastAttemptStatus ends at 100, and the 8-byte alignment of HardwareInstance moves it to 104.
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, HardwareInstance) == 104);
static_assert(__builtin_offsetof(EFI_FIRMWARE_IMAGE_DESCRIPTOR, Dependencies) == 112);
static_assert(sizeof(EFI_FIRMWARE_IMAGE_DESCRIPTOR) == 120);

constexpr UINT32 EFI_FIRMWARE_IMAGE_DESCRIPTOR_VERSION = 4;
// The array strides of the versions before 3; versions 3 and 4 use the full size.
constexpr UINTN EFI_FIRMWARE_IMAGE_DESCRIPTOR_V1_SIZE = 88;
// LowestSupportedImageVersion ends at 92 and the record is rounded up to a multiple of 8, giving
// 96. Bytes 92 to 95 are therefore padding in version 2 but LastAttemptVersion from version 3 on,
// so a reader must test the version and not just whether the field fits in the stride.
constexpr UINTN EFI_FIRMWARE_IMAGE_DESCRIPTOR_V2_SIZE = 96;

// These bits apply to both AttributesSupported and AttributesSetting; test the supported mask
// first.
constexpr UINT64 IMAGE_ATTRIBUTE_IMAGE_UPDATABLE = 0x0000000000000001ULL;
constexpr UINT64 IMAGE_ATTRIBUTE_RESET_REQUIRED = 0x0000000000000002ULL;
constexpr UINT64 IMAGE_ATTRIBUTE_AUTHENTICATION_REQUIRED = 0x0000000000000004ULL;
constexpr UINT64 IMAGE_ATTRIBUTE_IN_USE = 0x0000000000000008ULL;
constexpr UINT64 IMAGE_ATTRIBUTE_UEFI_IMAGE = 0x0000000000000010ULL;
constexpr UINT64 IMAGE_ATTRIBUTE_DEPENDENCY = 0x0000000000000020ULL;

// A bit of Compatibilities, separate from the attribute masks although it has the same value as
// IMAGE_ATTRIBUTE_IMAGE_UPDATABLE.
constexpr UINT64 IMAGE_COMPATIBILITY_CHECK_SUPPORTED = 0x0000000000000001ULL;

constexpr UINT32 LAST_ATTEMPT_STATUS_SUCCESS = 0x00000000;
constexpr UINT32 LAST_ATTEMPT_STATUS_ERROR_UNSUCCESSFUL = 0x00000001;
constexpr UINT32 LAST_ATTEMPT_STATUS_ERROR_INSUFFICIENT_RESOURCES = 0x00000002;
constexpr UINT32 LAST_ATTEMPT_STATUS_ERROR_INCORRECT_VERSION = 0x00000003;
constexpr UINT32 LAST_ATTEMPT_STATUS_ERROR_INVALID_FORMAT = 0x00000004;
constexpr UINT32 LAST_ATTEMPT_STATUS_ERROR_AUTH_ERROR = 0x00000005;
constexpr UINT32 LAST_ATTEMPT_STATUS_ERROR_PWR_EVT_AC = 0x00000006;
constexpr UINT32 LAST_ATTEMPT_STATUS_ERROR_PWR_EVT_BATT = 0x00000007;
constexpr UINT32 LAST_ATTEMPT_STATUS_ERROR_UNSATISFIED_DEPENDENCIES = 0x00000008;

using EFI_FIRMWARE_MANAGEMENT_UPDATE_IMAGE_PROGRESS = EFI_STATUS(EFIAPI*)(UINTN Completion);

// GetImageInfo comes first, because it supplies the index and attributes the image calls depend
// on. An update then normally goes through CheckImage before SetImage.
struct EFI_FIRMWARE_MANAGEMENT_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x86c77a67, 0x0b97, 0x4633, {0xa1, 0x87, 0x49, 0x10, 0x4d, 0x06, 0x85, 0xc7}};
  // ImageInfoSize is in bytes; EFI_BUFFER_TOO_SMALL reports the size needed.
  // The name strings are pool strings the caller frees.
  EFI_STATUS(EFIAPI* GetImageInfo)(EFI_FIRMWARE_MANAGEMENT_PROTOCOL* This, UINTN* ImageInfoSize,
                                   EFI_FIRMWARE_IMAGE_DESCRIPTOR* ImageInfo, UINT32* DescriptorVersion,
                                   UINT8* DescriptorCount, UINTN* DescriptorSize, UINT32* PackageVersion,
                                   CHAR16** PackageVersionName);
  // ImageSize holds the buffer's capacity on entry and the image's size on return, so a call that
  // fails with EFI_BUFFER_TOO_SMALL tells the caller how much to allocate.
  EFI_STATUS(EFIAPI* GetImage)(EFI_FIRMWARE_MANAGEMENT_PROTOCOL* This, UINT8 ImageIndex, VOID* Image,
                               UINTN* ImageSize);
  // Progress may be NULL; otherwise it is called during the update with a completion value from 1
  // to 100. AbortReason can return a pool string explaining a failure, which the caller frees.
  EFI_STATUS(EFIAPI* SetImage)(EFI_FIRMWARE_MANAGEMENT_PROTOCOL* This, UINT8 ImageIndex, const VOID* Image,
                               UINTN ImageSize, const VOID* VendorCode,
                               EFI_FIRMWARE_MANAGEMENT_UPDATE_IMAGE_PROGRESS Progress, CHAR16** AbortReason);
  // The verdict is in ImageUpdatable, apart from the returned status: EFI_SUCCESS means the check
  // ran, not that the image can be applied.
  EFI_STATUS(EFIAPI* CheckImage)(EFI_FIRMWARE_MANAGEMENT_PROTOCOL* This, UINT8 ImageIndex, const VOID* Image,
                                 UINTN ImageSize, UINT32* ImageUpdatable);
  EFI_STATUS(EFIAPI* GetPackageInfo)(EFI_FIRMWARE_MANAGEMENT_PROTOCOL* This, UINT32* PackageVersion,
                                     CHAR16** PackageVersionName, UINT32* PackageVersionNameMaxLen,
                                     UINT64* AttributesSupported, UINT64* AttributesSetting);
  EFI_STATUS(EFIAPI* SetPackageInfo)(EFI_FIRMWARE_MANAGEMENT_PROTOCOL* This, const VOID* Image, UINTN ImageSize,
                                     const VOID* VendorCode, UINT32 PackageVersion,
                                     const CHAR16* PackageVersionName);
};
static_assert(sizeof(EFI_FIRMWARE_MANAGEMENT_PROTOCOL) == 48);
static_assert(__builtin_offsetof(EFI_FIRMWARE_MANAGEMENT_PROTOCOL, SetImage) == 16);
static_assert(__builtin_offsetof(EFI_FIRMWARE_MANAGEMENT_PROTOCOL, SetPackageInfo) == 40);
