// HII Image protocol (UEFI 2.10, 34.3).
#pragma once

#include "platform/uefi/protocols/hii_font.h"

using EFI_IMAGE_ID = UINT16;

// Flags of an image.
constexpr UINT32 EFI_IMAGE_TRANSPARENT = 0x00000001;

// Source image for storing and drawing. Unlike EFI_IMAGE_OUTPUT it has flags and always points to
// pixels, never to the screen.
struct EFI_IMAGE_INPUT {
  UINT32 Flags;
  UINT16 Width;
  UINT16 Height;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;  // Width x Height pixels
};
// The flags and both sizes fill the first 8 bytes exactly, so the pointer needs no padding before
// it.
static_assert(sizeof(EFI_IMAGE_INPUT) == 16);
static_assert(__builtin_offsetof(EFI_IMAGE_INPUT, Width) == 4);
static_assert(__builtin_offsetof(EFI_IMAGE_INPUT, Height) == 6);
static_assert(__builtin_offsetof(EFI_IMAGE_INPUT, Bitmap) == 8);

using EFI_HII_DRAW_FLAGS = UINT32;
constexpr EFI_HII_DRAW_FLAGS EFI_HII_DRAW_FLAG_CLIP = 0x00000001;
// A mask over two bits, not a flag to pass. Masked, 0x00 follows the image's own
// EFI_IMAGE_TRANSPARENT flag, while 0x10 and 0x20 override it.
constexpr EFI_HII_DRAW_FLAGS EFI_HII_DRAW_FLAG_TRANSPARENT = 0x00000030;
constexpr EFI_HII_DRAW_FLAGS EFI_HII_DRAW_FLAG_DEFAULT = 0x00000000;
constexpr EFI_HII_DRAW_FLAGS EFI_HII_DRAW_FLAG_FORCE_TRANS = 0x00000010;
constexpr EFI_HII_DRAW_FLAGS EFI_HII_DRAW_FLAG_FORCE_OPAQUE = 0x00000020;
// EFI_HII_DIRECT_TO_SCREEN (0x80, from the font protocol) also applies here.

struct EFI_HII_IMAGE_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x31a6406a, 0x6bdf, 0x4e46, {0xb2, 0xa2, 0xeb, 0xaa, 0x89, 0xc4, 0x09, 0x20}};
  // Adds the image to the package list and returns its new id through ImageId.
  EFI_STATUS(EFIAPI* NewImage)(const EFI_HII_IMAGE_PROTOCOL* This, EFI_HII_HANDLE PackageList, EFI_IMAGE_ID* ImageId,
                               const EFI_IMAGE_INPUT* Image);
  // Image->Bitmap is a new pool buffer the caller frees.
  EFI_STATUS(EFIAPI* GetImage)(const EFI_HII_IMAGE_PROTOCOL* This, EFI_HII_HANDLE PackageList, EFI_IMAGE_ID ImageId,
                               EFI_IMAGE_INPUT* Image);
  // Replaces the image behind an existing id, so forms that refer to that id show the new one.
  EFI_STATUS(EFIAPI* SetImage)(const EFI_HII_IMAGE_PROTOCOL* This, EFI_HII_HANDLE PackageList, EFI_IMAGE_ID ImageId,
                               const EFI_IMAGE_INPUT* Image);
  // Blt follows the rule of StringToImage: a NULL *Blt gets a newly allocated image that the
  // caller frees.
  EFI_STATUS(EFIAPI* DrawImage)(const EFI_HII_IMAGE_PROTOCOL* This, EFI_HII_DRAW_FLAGS Flags,
                                const EFI_IMAGE_INPUT* Image, EFI_IMAGE_OUTPUT** Blt, UINTN BltX, UINTN BltY);
  // Draws a stored image directly by its id, sparing the caller the GetImage buffer.
  EFI_STATUS(EFIAPI* DrawImageId)(const EFI_HII_IMAGE_PROTOCOL* This, EFI_HII_DRAW_FLAGS Flags,
                                  EFI_HII_HANDLE PackageList, EFI_IMAGE_ID ImageId, EFI_IMAGE_OUTPUT** Blt,
                                  UINTN BltX, UINTN BltY);
};
static_assert(sizeof(EFI_HII_IMAGE_PROTOCOL) == 40);
static_assert(__builtin_offsetof(EFI_HII_IMAGE_PROTOCOL, DrawImage) == 24);
static_assert(__builtin_offsetof(EFI_HII_IMAGE_PROTOCOL, DrawImageId) == 32);
