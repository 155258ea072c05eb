// Vendor extensions carried in EFI_IFR_GUID opcodes between the form code, the
// browser and the display engine: labels (places where code inserts opcodes at
// run time), the banner lines of a front page and the form-set subclass. Their
// layouts are fixed by the forms that use them, not by UEFI.
#pragma once

#include "platform/uefi/protocols/hii_ifr.h"

inline constexpr EFI_GUID IFR_VENDOR_EXTENSION_GUID = {
    0x0f0b1735, 0x87a0, 0x4193, {0xb2, 0x66, 0x53, 0x8c, 0x38, 0xaf, 0x48, 0xce}};

// The class GUID a front-page form set lists in its EFI_IFR_FORM_SET.
inline constexpr EFI_GUID FRONT_PAGE_FORMSET_CLASS_GUID = {
    0x9e0c30bc, 0x3f06, 0x4ba6, {0x82, 0x88, 0x09, 0x17, 0x9b, 0x85, 0x5d, 0xbe}};

// ExtendOpCode values.
constexpr UINT8 IFR_EXTEND_OP_LABEL = 0x00;
constexpr UINT8 IFR_EXTEND_OP_BANNER = 0x01;
constexpr UINT8 IFR_EXTEND_OP_SUBCLASS = 0x04;

// The subclass value that asks for the front-page display style.
constexpr UINT16 IFR_SUBCLASS_FRONT_PAGE = 0x0002;

// Banner alignments; LineNumber picks one of the banner rows.
constexpr UINT8 IFR_BANNER_ALIGN_LEFT = 0;
constexpr UINT8 IFR_BANNER_ALIGN_CENTER = 1;
constexpr UINT8 IFR_BANNER_ALIGN_RIGHT = 2;

#pragma pack(push, 1)

struct IFR_GUID_LABEL {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID Guid;  // IFR_VENDOR_EXTENSION_GUID
  UINT8 ExtendOpCode;
  UINT16 Number;
};
static_assert(sizeof(IFR_GUID_LABEL) == 21);
static_assert(__builtin_offsetof(IFR_GUID_LABEL, ExtendOpCode) == 18);

struct IFR_GUID_BANNER {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID Guid;
  UINT8 ExtendOpCode;
  EFI_STRING_ID Title;
  UINT16 LineNumber;
  UINT8 Alignment;
};
static_assert(sizeof(IFR_GUID_BANNER) == 24);
static_assert(__builtin_offsetof(IFR_GUID_BANNER, Title) == 19);
static_assert(__builtin_offsetof(IFR_GUID_BANNER, LineNumber) == 21);
static_assert(__builtin_offsetof(IFR_GUID_BANNER, Alignment) == 23);

struct IFR_GUID_SUBCLASS {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID Guid;
  UINT8 ExtendOpCode;
  UINT16 SubClass;
};
static_assert(sizeof(IFR_GUID_SUBCLASS) == 21);
static_assert(__builtin_offsetof(IFR_GUID_SUBCLASS, SubClass) == 19);

#pragma pack(pop)
