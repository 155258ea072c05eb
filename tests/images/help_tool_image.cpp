// A test application that carries its own help page in the string package of
// its image, as a tool built with an HII resource section does: uefi-host puts
// the exported EfiHiiPackageList on the image's handle at LoadImage. Started,
// it only says so.
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/hii.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

constexpr CHAR16 LANGUAGE_NAME[] = u"English";
constexpr CHAR8 LANGUAGE[] = "en-US";
// String 2: string 1 is the language name, which is no page.
constexpr CHAR16 PAGE[] =
    u".TH helptool 0 \"a tool with its own help\"\n"
    u".SH NAME\n"
    u"Shows that a tool can carry its help page.\n"
    u".SH SYNOPSIS\n"
    u"helptool\n";

constexpr UINTN Ucs2Size(const CHAR16* Text) {
  UINTN Length = 0;
  while (Text[Length] != 0) ++Length;
  return (Length + 1) * sizeof(CHAR16);
}

constexpr UINTN LIST_HEADER_SIZE = 20;
constexpr UINTN STRING_HEADER_SIZE = 4 + 4 + 4 + 32 + 2 + sizeof(LANGUAGE);
constexpr UINTN STRING_PACKAGE_SIZE = STRING_HEADER_SIZE + 1 + Ucs2Size(LANGUAGE_NAME) + 1 + Ucs2Size(PAGE) + 1;
constexpr UINTN END_PACKAGE_SIZE = 4;
constexpr UINTN LIST_SIZE = LIST_HEADER_SIZE + STRING_PACKAGE_SIZE + END_PACKAGE_SIZE;

constexpr EFI_GUID PACKAGE_LIST_GUID = {0x5c8e2d41, 0x93a7, 0x4f16, {0xb2, 0x0d, 0x7e, 0x4a, 0x19, 0xc3, 0x68, 0xf5}};

struct PACKAGE_LIST_BYTES {
  UINT8 Bytes[LIST_SIZE];
};

// Packages are byte streams (UEFI 2.10, 33.3.1 and 33.3.6), built here byte by
// byte so that the list is constant data in the image.
class BYTE_BUILDER {
 public:
  constexpr explicit BYTE_BUILDER(PACKAGE_LIST_BYTES& Out) : Out(Out) {}
  constexpr void Byte(UINT8 Value) { Out.Bytes[Offset++] = Value; }
  constexpr void Uint16(UINT16 Value) {
    Byte(static_cast<UINT8>(Value));
    Byte(static_cast<UINT8>(Value >> 8));
  }
  constexpr void Uint32(UINT32 Value) {
    Uint16(static_cast<UINT16>(Value));
    Uint16(static_cast<UINT16>(Value >> 16));
  }
  constexpr void PackageHeader(UINTN Length, UINT8 Type) {
    Byte(static_cast<UINT8>(Length));
    Byte(static_cast<UINT8>(Length >> 8));
    Byte(static_cast<UINT8>(Length >> 16));
    Byte(Type);
  }
  constexpr void Ucs2(const CHAR16* Text) {
    for (UINTN Index = 0; Text[Index] != 0; ++Index) Uint16(Text[Index]);
    Uint16(0);
  }

 private:
  PACKAGE_LIST_BYTES& Out;
  UINTN Offset = 0;
};

constexpr PACKAGE_LIST_BYTES BuildPackageList() {
  PACKAGE_LIST_BYTES List = {};
  BYTE_BUILDER Out(List);
  Out.Uint32(PACKAGE_LIST_GUID.Data1);
  Out.Uint16(PACKAGE_LIST_GUID.Data2);
  Out.Uint16(PACKAGE_LIST_GUID.Data3);
  for (UINT8 Byte : PACKAGE_LIST_GUID.Data4) Out.Byte(Byte);
  Out.Uint32(static_cast<UINT32>(LIST_SIZE));
  Out.PackageHeader(STRING_PACKAGE_SIZE, EFI_HII_PACKAGE_STRINGS);
  Out.Uint32(static_cast<UINT32>(STRING_HEADER_SIZE));
  Out.Uint32(static_cast<UINT32>(STRING_HEADER_SIZE));
  for (int Index = 0; Index < 16; ++Index) Out.Uint16(0);
  Out.Uint16(1);
  for (CHAR8 Char : LANGUAGE) Out.Byte(static_cast<UINT8>(Char));
  Out.Byte(EFI_HII_SIBT_STRING_UCS2);
  Out.Ucs2(LANGUAGE_NAME);
  Out.Byte(EFI_HII_SIBT_STRING_UCS2);
  Out.Ucs2(PAGE);
  Out.Byte(EFI_HII_SIBT_END);
  Out.PackageHeader(END_PACKAGE_SIZE, EFI_HII_PACKAGE_END);
  return List;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) constinit const PACKAGE_LIST_BYTES EfiHiiPackageList =
    BuildPackageList();

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  (void)gST->ConOut->OutputString(gST->ConOut, u"helptool ran\r\n");
  return EFI_SUCCESS;
}
