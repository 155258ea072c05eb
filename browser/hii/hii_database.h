// The HII database (UEFI 2.10, 34.8) and the string services over it (34.2):
// package lists of forms, strings, fonts, images, device paths, keyboard
// layouts and GUID packages, each kept as the bytes it came in; string
// packages are indexed so that GetString finds a text without copying the
// package, and NewString and SetString can change them.
//
// Everything lives in pool memory: every package list is one record with its
// packages, freed entirely when the list is removed or the database destroyed.
#pragma once

#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/runtime/list.h"

struct HII_PACKAGE_LIST;

class HII_DATABASE {
 public:
  // A database with no package lists; EFI_OUT_OF_RESOURCES.
  static EFI_STATUS Create(HII_DATABASE** Database);
  // Frees every package list and notification registration.
  ~HII_DATABASE();
  HII_DATABASE(const HII_DATABASE&) = delete;
  HII_DATABASE& operator=(const HII_DATABASE&) = delete;

  // The protocol interfaces; their slots find this object through This.
  EFI_HII_DATABASE_PROTOCOL* DatabaseProtocol() { return &Database_.Protocol; }
  EFI_HII_STRING_PROTOCOL* StringProtocol() { return &String_.Protocol; }

  EFI_STATUS NewPackageList(const EFI_HII_PACKAGE_LIST_HEADER* List, EFI_HANDLE DriverHandle, EFI_HII_HANDLE* Handle);
  EFI_STATUS RemovePackageList(EFI_HII_HANDLE Handle);
  EFI_STATUS UpdatePackageList(EFI_HII_HANDLE Handle, const EFI_HII_PACKAGE_LIST_HEADER* List);
  EFI_STATUS ListPackageLists(UINT8 Type, const EFI_GUID* Guid, UINTN* Length, EFI_HII_HANDLE* Handles);
  EFI_STATUS ExportPackageLists(EFI_HII_HANDLE Handle, UINTN* Size, EFI_HII_PACKAGE_LIST_HEADER* Buffer);
  EFI_STATUS RegisterPackageNotify(UINT8 Type, const EFI_GUID* Guid, EFI_HII_DATABASE_NOTIFY Function,
                                   EFI_HII_DATABASE_NOTIFY_TYPE NotifyType, EFI_HANDLE* NotifyHandle);
  EFI_STATUS UnregisterPackageNotify(EFI_HANDLE NotifyHandle);
  EFI_STATUS FindKeyboardLayouts(UINT16* Length, EFI_GUID* Guids);
  EFI_STATUS GetKeyboardLayout(const EFI_GUID* Guid, UINT16* Length, EFI_HII_KEYBOARD_LAYOUT* Layout);
  EFI_STATUS SetKeyboardLayout(const EFI_GUID* Guid);
  EFI_STATUS GetPackageListHandle(EFI_HII_HANDLE Handle, EFI_HANDLE* DriverHandle);

  EFI_STATUS NewString(EFI_HII_HANDLE Handle, EFI_STRING_ID* Id, const CHAR8* Language, const CHAR16* String);
  EFI_STATUS GetString(const CHAR8* Language, EFI_HII_HANDLE Handle, EFI_STRING_ID Id, EFI_STRING String, UINTN* Size);
  EFI_STATUS SetString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const CHAR8* Language, const CHAR16* String);
  EFI_STATUS GetLanguages(EFI_HII_HANDLE Handle, CHAR8* Languages, UINTN* Size);
  EFI_STATUS GetSecondaryLanguages(EFI_HII_HANDLE Handle, const CHAR8* Primary, CHAR8* Secondary, UINTN* Size);

  UINTN PackageListCount() const;

 private:
  struct DATABASE_INTERFACE {
    EFI_HII_DATABASE_PROTOCOL Protocol;
    HII_DATABASE* Owner;
  };
  struct STRING_INTERFACE {
    EFI_HII_STRING_PROTOCOL Protocol;
    HII_DATABASE* Owner;
  };

  HII_DATABASE();
  template <typename T, typename... ARGS>
  friend T* PoolNew(ARGS&&... Args);
  friend struct HII_PROTOCOL_SLOTS;

  HII_PACKAGE_LIST* Find(EFI_HII_HANDLE Handle) const;
  void Notify(const struct HII_PACKAGE& Package, EFI_HII_HANDLE Handle, EFI_HII_DATABASE_NOTIFY_TYPE Type);
  // Finds keyboard layout records: Visit(Layout, Length) for each until it
  // returns true.
  template <typename VISIT>
  void WalkKeyboardLayouts(VISIT Visit) const;

  DATABASE_INTERFACE Database_;
  STRING_INTERFACE String_;
  LIST_ENTRY Lists_;     // HII_PACKAGE_LIST records in the order they were added
  LIST_ENTRY Notifies_;  // registrations
  EFI_GUID CurrentLayout_ = {};
  bool HasCurrentLayout_ = false;
};
