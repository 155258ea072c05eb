// String packages built at run time from an image's message tables, so that
// the messages live in source as {number, text} rows and reach the firmware's
// HII database as the standard package format (UEFI 2.10, 33.3.6).
#pragma once

#include "platform/uefi/base.h"

struct HII_STRING {
  EFI_STRING_ID Id;
  const CHAR16* Text;
};

// One language of a package: its RFC 4646 code, the language's own name
// (which becomes string 1) and the other strings in ascending order from 2.
struct HII_STRING_TABLE {
  const CHAR8* Language;
  const CHAR16* LanguageName;
  const HII_STRING* Strings;
  UINTN Count;
};

// A package list holding one string package per table, in pool memory the
// caller frees; nullptr when out of memory or when a table is not in
// ascending order above 1.
VOID* BuildStringPackageList(const EFI_GUID& PackageListGuid, const HII_STRING_TABLE* Tables, UINTN TableCount);

// Builds the list and adds it to the HII database. On U-Boot the string
// protocol's NewString corrupts the heap; packages are the only safe way in.
EFI_STATUS AddStringPackages(const EFI_GUID& PackageListGuid, const HII_STRING_TABLE* Tables, UINTN TableCount,
                             EFI_HII_HANDLE* Handle);
void RemoveStringPackages(EFI_HII_HANDLE Handle);
