// HII package lists as drvcfg reads them from files and finds them in the
// HII database: a list header {GUID, total length} and packages {24-bit
// length, type} until the end package; a device-path package names the list's
// owner.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/hii_database.h"

// Where the bytes of a file first stop forming package lists; a file that
// holds nothing but whole package lists gives Valid.
struct PACKAGE_LIST_CHECK {
  bool Valid = false;
  UINTN Offset = 0;
};

// Every list must fit what remains of the data and be at least a header
// long; every package must fit what remains of its list and be at least a
// package header long; an end package closes each list; a device-path
// package must hold exactly one well-formed device path.
PACKAGE_LIST_CHECK CheckPackageLists(const UINT8* Data, UINTN Size);

// Calls Visit(List, ListSize) for each package list of checked data.
template <typename VISIT>
void ForEachPackageList(const UINT8* Data, UINTN Size, VISIT Visit) {
  for (UINTN Offset = 0; Offset < Size;) {
    EFI_HII_PACKAGE_LIST_HEADER Header;
    CopyMem(&Header, Data + Offset, sizeof(Header));
    Visit(Data + Offset, static_cast<UINTN>(Header.PackageLength));
    Offset += Header.PackageLength;
  }
}

// Calls Visit(Type, Body, BodySize) for each package of a checked list, up
// to its end package.
template <typename VISIT>
void ForEachPackage(const UINT8* List, UINTN ListSize, VISIT Visit) {
  for (UINTN Offset = sizeof(EFI_HII_PACKAGE_LIST_HEADER); Offset + sizeof(EFI_HII_PACKAGE_HEADER) <= ListSize;) {
    EFI_HII_PACKAGE_HEADER Header;
    CopyMem(&Header, List + Offset, sizeof(Header));
    if (Header.Type() == EFI_HII_PACKAGE_END) return;
    Visit(Header.Type(), List + Offset + sizeof(Header), static_cast<UINTN>(Header.Length()) - sizeof(Header));
    Offset += Header.Length();
  }
}

// The package list of the database that carries a device-path package equal
// to Path (Size bytes); EFI_NOT_FOUND when none does.
EFI_STATUS FindHiiHandleForDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN Size,
                                      EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE* Handle);
// The same for the device path of Device; EFI_NOT_FOUND without one.
EFI_STATUS FindHiiHandleForDevice(EFI_HANDLE Device, EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE* Handle);

// The exported package lists of Handle: a pool buffer the caller frees.
EFI_STATUS ExportPackageLists(EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE Handle, POOL_PTR<UINT8>* Data,
                              UINTN* Size);
