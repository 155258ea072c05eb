// The records of the HII database: a package list and its packages. Private
// to the database's own files.
#pragma once

#include "browser/hii/string_index.h"
#include "platform/runtime/list.h"
#include "platform/uefi/protocols/hii.h"

struct HII_PACKAGE {
  LIST_ENTRY Link;  // in HII_PACKAGE_LIST.Packages, in list order
  UINT8 Type;
  UINT32 Length;
  UINT8* Bytes;           // the whole package, header included (pool)
  STRING_INDEX* Strings;  // string packages only
};

// The handle the database hands out is the record's address; every handle a
// caller passes is looked up among the live records before it is used.
struct HII_PACKAGE_LIST {
  LIST_ENTRY Link;  // in the database's list
  EFI_GUID Guid;
  EFI_HANDLE DriverHandle;
  LIST_ENTRY Packages;
};

struct HII_NOTIFY {
  LIST_ENTRY Link;
  UINT8 Type;
  EFI_GUID Guid;  // GUID packages only
  EFI_HII_DATABASE_NOTIFY Function;
  EFI_HII_DATABASE_NOTIFY_TYPE NotifyType;
};

inline HII_PACKAGE* PackageOf(LIST_ENTRY* Link) { return BASE_CR(Link, HII_PACKAGE, Link); }
inline const HII_PACKAGE* PackageOf(const LIST_ENTRY* Link) {
  return BASE_CR(const_cast<LIST_ENTRY*>(Link), HII_PACKAGE, Link);
}
inline HII_PACKAGE_LIST* PackageListOf(LIST_ENTRY* Link) { return BASE_CR(Link, HII_PACKAGE_LIST, Link); }

// Writes the package as it is now: its bytes, or for a string package whose
// strings changed, the package written again.
void WritePackage(BYTE_WRITER& Writer, const HII_PACKAGE& Package);
// Frees the package and its index.
void FreePackage(HII_PACKAGE* Package);
