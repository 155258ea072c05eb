// String packages built at run time from an image's message tables, so that
// the messages live in source as {number, text} rows and reach the firmware's
// HII database in the standard package format (UEFI 2.10, 33.3.6).
#pragma once

#include "platform/uefi/protocols/hii.h"

// One numbered text. A narrow literal is UTF-8 and is widened when the package
// is built: nearly every message is ASCII, and keeping them as UCS-2 literals
// would double the read-only data of the images. UCS-2 serves texts made at
// run time and the rare literal that must be UCS-2 as it stands.
struct HII_STRING {
  EFI_STRING_ID Id = 0;
  BOOLEAN IsUtf8 = FALSE;
  const void* Text = nullptr;

  constexpr HII_STRING() = default;
  constexpr HII_STRING(EFI_STRING_ID Number, const CHAR8* Utf8) : Id(Number), IsUtf8(TRUE), Text(Utf8) {}
  constexpr HII_STRING(EFI_STRING_ID Number, const CHAR16* Ucs2) : Id(Number), Text(Ucs2) {}
  constexpr HII_STRING(EFI_STRING_ID Number, decltype(nullptr)) : Id(Number) {}

  constexpr bool HasText() const { return Text != nullptr; }
  // Bytes of the text as UCS-2, its NUL included.
  UINTN Ucs2Size() const;
  // Writes the text as UCS-2 with its NUL into Ucs2Size() bytes at Out (any alignment).
  void CopyUcs2(void* Out) const;
};

// One language of a package: its RFC 4646 code, the language's own name (which
// becomes string 1, the one the package header names) and the other strings
// in strictly ascending order from 2. Numbers missing from a table are gaps in
// that language; GetString answers EFI_NOT_FOUND for them.
struct HII_STRING_TABLE {
  const CHAR8* Language;
  const CHAR16* LanguageName;
  const HII_STRING* Strings;
  UINTN Count;
};

// Builds a package list with one string package per table, then the end
// package, in pool memory the caller frees. EFI_INVALID_PARAMETER for a table
// without language or name, with a NULL text, with numbers not ascending from
// 2, or for a package beyond the 24-bit package length; EFI_OUT_OF_RESOURCES.
EFI_STATUS BuildStringPackageList(const EFI_GUID& PackageListGuid, const HII_STRING_TABLE* Tables, UINTN TableCount,
                                  EFI_HII_PACKAGE_LIST_HEADER** PackageList);

// The same list with a forms package holding the IfrSize bytes of Ifr (an
// opcode stream, as IFR_BUILDER makes it) in front of the string packages:
// what a driver hands the database for a form set of its own.
EFI_STATUS BuildFormPackageList(const EFI_GUID& PackageListGuid, const UINT8* Ifr, UINTN IfrSize,
                                const HII_STRING_TABLE* Tables, UINTN TableCount,
                                EFI_HII_PACKAGE_LIST_HEADER** PackageList);

// Builds the list and adds it to the HII database; the caller removes it with
// RemoveStringPackages. Strings go in only as whole packages: U-Boot's
// NewString corrupts its heap, so this code never calls it.
EFI_STATUS AddStringPackages(const EFI_GUID& PackageListGuid, const HII_STRING_TABLE* Tables, UINTN TableCount,
                             EFI_HII_HANDLE* Handle);
// Does nothing for a NULL handle.
void RemoveStringPackages(EFI_HII_HANDLE Handle);
