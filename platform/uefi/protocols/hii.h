// HII package lists, package headers and string packages (UEFI 2.10, 33.3.1 and
// 33.3.6), with the font records that strings refer to.
//
// HII packages are byte streams: a package may start at any byte offset, and
// the string blocks inside a string package have no alignment at all. Every
// record here is therefore packed, and code reads and writes them by copying
// bytes rather than by dereferencing fields in place.
#pragma once

#include "platform/uefi/base.h"

#pragma pack(push, 1)

struct EFI_HII_PACKAGE_LIST_HEADER {
  EFI_GUID PackageListGuid;
  UINT32 PackageLength;  // of the whole list, this header included
};
static_assert(sizeof(EFI_HII_PACKAGE_LIST_HEADER) == 20);
static_assert(__builtin_offsetof(EFI_HII_PACKAGE_LIST_HEADER, PackageLength) == 16);

// The package list as an image carries it on its image handle (UEFI 2.10, 9.4).
struct EFI_HII_PACKAGE_LIST_PROTOCOL : EFI_HII_PACKAGE_LIST_HEADER {
  static constexpr EFI_GUID GUID = {0x6a1ee763, 0xd47a, 0x43b4, {0xaa, 0xbe, 0xef, 0x1d, 0xe2, 0xab, 0x56, 0xfc}};
};
static_assert(sizeof(EFI_HII_PACKAGE_LIST_PROTOCOL) == 20);

// The header is one little-endian UINT32: Length in bits 0-23 (the whole package,
// header included), Type in bits 24-31. Kept as bytes so that its layout does
// not depend on how a compiler allocates bit-fields.
struct EFI_HII_PACKAGE_HEADER {
  UINT8 Bytes[4];

  constexpr UINT32 Length() const {
    return static_cast<UINT32>(Bytes[0]) | (static_cast<UINT32>(Bytes[1]) << 8) |
           (static_cast<UINT32>(Bytes[2]) << 16);
  }
  constexpr UINT8 Type() const { return Bytes[3]; }
  constexpr void Set(UINT32 PackageLength, UINT8 PackageType) {
    Bytes[0] = static_cast<UINT8>(PackageLength);
    Bytes[1] = static_cast<UINT8>(PackageLength >> 8);
    Bytes[2] = static_cast<UINT8>(PackageLength >> 16);
    Bytes[3] = PackageType;
  }
};
static_assert(sizeof(EFI_HII_PACKAGE_HEADER) == 4);

// A package length is 24 bits wide.
constexpr UINT32 EFI_HII_PACKAGE_MAX_LENGTH = 0x00FFFFFF;

constexpr UINT8 EFI_HII_PACKAGE_TYPE_ALL = 0x00;
constexpr UINT8 EFI_HII_PACKAGE_TYPE_GUID = 0x01;
constexpr UINT8 EFI_HII_PACKAGE_FORMS = 0x02;
constexpr UINT8 EFI_HII_PACKAGE_STRINGS = 0x04;
constexpr UINT8 EFI_HII_PACKAGE_FONTS = 0x05;
constexpr UINT8 EFI_HII_PACKAGE_IMAGES = 0x06;
constexpr UINT8 EFI_HII_PACKAGE_SIMPLE_FONTS = 0x07;
constexpr UINT8 EFI_HII_PACKAGE_DEVICE_PATH = 0x08;
constexpr UINT8 EFI_HII_PACKAGE_KEYBOARD_LAYOUT = 0x09;
constexpr UINT8 EFI_HII_PACKAGE_ANIMATIONS = 0x0A;
constexpr UINT8 EFI_HII_PACKAGE_END = 0xDF;
constexpr UINT8 EFI_HII_PACKAGE_TYPE_SYSTEM_BEGIN = 0xE0;
constexpr UINT8 EFI_HII_PACKAGE_TYPE_SYSTEM_END = 0xFF;

// Font styles and the font description that strings and glyph calls carry.
using EFI_HII_FONT_STYLE = UINT32;
constexpr EFI_HII_FONT_STYLE EFI_HII_FONT_STYLE_NORMAL = 0x00000000;
constexpr EFI_HII_FONT_STYLE EFI_HII_FONT_STYLE_BOLD = 0x00000001;
constexpr EFI_HII_FONT_STYLE EFI_HII_FONT_STYLE_ITALIC = 0x00000002;
constexpr EFI_HII_FONT_STYLE EFI_HII_FONT_STYLE_EMBOSS = 0x00010000;
constexpr EFI_HII_FONT_STYLE EFI_HII_FONT_STYLE_OUTLINE = 0x00020000;
constexpr EFI_HII_FONT_STYLE EFI_HII_FONT_STYLE_SHADOW = 0x00040000;
constexpr EFI_HII_FONT_STYLE EFI_HII_FONT_STYLE_UNDERLINE = 0x00080000;
constexpr EFI_HII_FONT_STYLE EFI_HII_FONT_STYLE_DBL_UNDER = 0x00100000;

#pragma pack(pop)

// Not a package record: the font protocols pass it by pointer with its natural
// alignment. FontName is NUL-terminated and of any length.
struct EFI_FONT_INFO {
  EFI_HII_FONT_STYLE FontStyle;
  UINT16 FontSize;
  CHAR16 FontName[1];
};
static_assert(__builtin_offsetof(EFI_FONT_INFO, FontSize) == 4);
static_assert(__builtin_offsetof(EFI_FONT_INFO, FontName) == 6);
static_assert(sizeof(EFI_FONT_INFO) == 8);

#pragma pack(push, 1)

// String package header. Language is a NUL-terminated ASCII RFC 4646 tag of any
// length; HdrSize counts it, and StringInfoOffset is where the blocks begin.
struct EFI_HII_STRING_PACKAGE_HDR {
  EFI_HII_PACKAGE_HEADER Header;
  UINT32 HdrSize;
  UINT32 StringInfoOffset;
  CHAR16 LanguageWindow[16];
  EFI_STRING_ID LanguageName;  // the string, in this package, that names the language
  CHAR8 Language[1];
};
constexpr UINTN SIZE_OF_EFI_HII_STRING_PACKAGE_HDR = __builtin_offsetof(EFI_HII_STRING_PACKAGE_HDR, Language);
static_assert(__builtin_offsetof(EFI_HII_STRING_PACKAGE_HDR, HdrSize) == 4);
static_assert(__builtin_offsetof(EFI_HII_STRING_PACKAGE_HDR, StringInfoOffset) == 8);
static_assert(__builtin_offsetof(EFI_HII_STRING_PACKAGE_HDR, LanguageWindow) == 12);
static_assert(__builtin_offsetof(EFI_HII_STRING_PACKAGE_HDR, LanguageName) == 44);
static_assert(SIZE_OF_EFI_HII_STRING_PACKAGE_HDR == 46);
static_assert(sizeof(EFI_HII_STRING_PACKAGE_HDR) == 47);

// String information block types. String ids count from 1 in block order: each
// string block takes the next id(s), SKIP blocks step over ids without a string.
constexpr UINT8 EFI_HII_SIBT_END = 0x00;
constexpr UINT8 EFI_HII_SIBT_STRING_SCSU = 0x10;
constexpr UINT8 EFI_HII_SIBT_STRING_SCSU_FONT = 0x11;
constexpr UINT8 EFI_HII_SIBT_STRINGS_SCSU = 0x12;
constexpr UINT8 EFI_HII_SIBT_STRINGS_SCSU_FONT = 0x13;
constexpr UINT8 EFI_HII_SIBT_STRING_UCS2 = 0x14;
constexpr UINT8 EFI_HII_SIBT_STRING_UCS2_FONT = 0x15;
constexpr UINT8 EFI_HII_SIBT_STRINGS_UCS2 = 0x16;
constexpr UINT8 EFI_HII_SIBT_STRINGS_UCS2_FONT = 0x17;
constexpr UINT8 EFI_HII_SIBT_DUPLICATE = 0x20;
constexpr UINT8 EFI_HII_SIBT_SKIP2 = 0x21;
constexpr UINT8 EFI_HII_SIBT_SKIP1 = 0x22;
constexpr UINT8 EFI_HII_SIBT_EXT1 = 0x30;
constexpr UINT8 EFI_HII_SIBT_EXT2 = 0x31;
constexpr UINT8 EFI_HII_SIBT_EXT4 = 0x32;
constexpr UINT8 EFI_HII_SIBT_FONT = 0x40;

struct EFI_HII_STRING_BLOCK {
  UINT8 BlockType;
};
static_assert(sizeof(EFI_HII_STRING_BLOCK) == 1);

struct EFI_HII_SIBT_END_BLOCK {
  EFI_HII_STRING_BLOCK Header;
};
static_assert(sizeof(EFI_HII_SIBT_END_BLOCK) == 1);

// The text arrays below are NUL-terminated and of any length.
struct EFI_HII_SIBT_STRING_SCSU_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT8 StringText[1];
};
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRING_SCSU_BLOCK, StringText) == 1);

struct EFI_HII_SIBT_STRING_SCSU_FONT_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT8 FontIdentifier;
  UINT8 StringText[1];
};
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRING_SCSU_FONT_BLOCK, StringText) == 2);

struct EFI_HII_SIBT_STRINGS_SCSU_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT16 StringCount;
  UINT8 StringText[1];
};
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRINGS_SCSU_BLOCK, StringCount) == 1);
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRINGS_SCSU_BLOCK, StringText) == 3);

struct EFI_HII_SIBT_STRINGS_SCSU_FONT_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT8 FontIdentifier;
  UINT16 StringCount;
  UINT8 StringText[1];
};
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRINGS_SCSU_FONT_BLOCK, StringCount) == 2);
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRINGS_SCSU_FONT_BLOCK, StringText) == 4);

struct EFI_HII_SIBT_STRING_UCS2_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  CHAR16 StringText[1];
};
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRING_UCS2_BLOCK, StringText) == 1);
static_assert(sizeof(EFI_HII_SIBT_STRING_UCS2_BLOCK) == 3);

struct EFI_HII_SIBT_STRING_UCS2_FONT_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT8 FontIdentifier;
  CHAR16 StringText[1];
};
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRING_UCS2_FONT_BLOCK, StringText) == 2);

struct EFI_HII_SIBT_STRINGS_UCS2_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT16 StringCount;
  CHAR16 StringText[1];
};
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRINGS_UCS2_BLOCK, StringText) == 3);

struct EFI_HII_SIBT_STRINGS_UCS2_FONT_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT8 FontIdentifier;
  UINT16 StringCount;
  CHAR16 StringText[1];
};
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRINGS_UCS2_FONT_BLOCK, StringCount) == 2);
static_assert(__builtin_offsetof(EFI_HII_SIBT_STRINGS_UCS2_FONT_BLOCK, StringText) == 4);

struct EFI_HII_SIBT_DUPLICATE_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  EFI_STRING_ID StringId;
};
static_assert(sizeof(EFI_HII_SIBT_DUPLICATE_BLOCK) == 3);

struct EFI_HII_SIBT_SKIP2_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT16 SkipCount;
};
static_assert(sizeof(EFI_HII_SIBT_SKIP2_BLOCK) == 3);

struct EFI_HII_SIBT_SKIP1_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT8 SkipCount;
};
static_assert(sizeof(EFI_HII_SIBT_SKIP1_BLOCK) == 2);

// Extended blocks: Length counts the whole block, so a reader can step over
// a BlockType2 it does not know.
struct EFI_HII_SIBT_EXT1_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT8 BlockType2;
  UINT8 Length;
};
static_assert(sizeof(EFI_HII_SIBT_EXT1_BLOCK) == 3);

struct EFI_HII_SIBT_EXT2_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT8 BlockType2;
  UINT16 Length;
};
static_assert(sizeof(EFI_HII_SIBT_EXT2_BLOCK) == 4);

struct EFI_HII_SIBT_EXT4_BLOCK {
  EFI_HII_STRING_BLOCK Header;
  UINT8 BlockType2;
  UINT32 Length;
};
static_assert(sizeof(EFI_HII_SIBT_EXT4_BLOCK) == 6);

// Defines font FontId for the *_FONT string blocks that follow it.
struct EFI_HII_SIBT_FONT_BLOCK {
  EFI_HII_SIBT_EXT2_BLOCK Header;
  UINT8 FontId;
  UINT16 FontSize;
  EFI_HII_FONT_STYLE FontStyle;
  CHAR16 FontName[1];
};
static_assert(__builtin_offsetof(EFI_HII_SIBT_FONT_BLOCK, FontId) == 4);
static_assert(__builtin_offsetof(EFI_HII_SIBT_FONT_BLOCK, FontSize) == 5);
static_assert(__builtin_offsetof(EFI_HII_SIBT_FONT_BLOCK, FontStyle) == 7);
static_assert(__builtin_offsetof(EFI_HII_SIBT_FONT_BLOCK, FontName) == 11);

#pragma pack(pop)
