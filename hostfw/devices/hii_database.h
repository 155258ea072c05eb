// The HII database (UEFI 2.10, 34.8) and the string services over it
// (UEFI 2.10, 34.2). Packages are kept as the bytes they came in, except
// string packages, which are parsed into their strings so that NewString and
// SetString can change them (and serialised again when they did).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_string.h"

namespace hostfw {

struct HII_STRING_TABLE {
  // The package header's language list ("en-US" or "en-US;en-GB"): the first
  // is the primary language, the others secondary.
  std::vector<std::string> Languages;
  std::vector<UINT8> HeaderBytes;
  std::map<EFI_STRING_ID, std::u16string> Strings;
  // The highest id the blocks reached, skipped ones included.
  EFI_STRING_ID LastId = 0;
  bool Changed = false;
};

struct HII_PACKAGE {
  UINT8 Type;
  std::vector<UINT8> Bytes;
  std::unique_ptr<HII_STRING_TABLE> Strings;
};

// Parses a string package: false for a malformed one.
bool ParseStringPackage(const UINT8* Package, UINT32 Length, HII_STRING_TABLE* Table);
std::vector<UINT8> SerializeStringPackage(const HII_STRING_TABLE& Table);

class HII_DATABASE {
 public:
  HII_DATABASE();
  HII_DATABASE(const HII_DATABASE&) = delete;
  HII_DATABASE& operator=(const HII_DATABASE&) = delete;

  EFI_HII_DATABASE_PROTOCOL* Database() { return &Db.Protocol; }
  EFI_HII_STRING_PROTOCOL* String() { return &Str.Protocol; }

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

  size_t PackageListCount() const { return Lists.size(); }

 private:
  struct PACKAGE_LIST {
    EFI_GUID Guid;
    EFI_HANDLE DriverHandle;
    std::vector<HII_PACKAGE> Packages;
  };
  struct NOTIFY {
    UINT8 Type;
    EFI_GUID Guid;
    EFI_HII_DATABASE_NOTIFY Function;
    EFI_HII_DATABASE_NOTIFY_TYPE NotifyType;
  };
  struct DB_PROTOCOL {
    EFI_HII_DATABASE_PROTOCOL Protocol;
    HII_DATABASE* Owner;
  };
  struct STRING_PROTOCOL {
    EFI_HII_STRING_PROTOCOL Protocol;
    HII_DATABASE* Owner;
  };

  PACKAGE_LIST* Find(EFI_HII_HANDLE Handle);
  static EFI_STATUS ReadPackages(const EFI_HII_PACKAGE_LIST_HEADER* List, std::vector<HII_PACKAGE>* Packages);
  void Notify(const HII_PACKAGE& Package, EFI_HII_HANDLE Handle, EFI_HII_DATABASE_NOTIFY_TYPE Type);
  std::vector<UINT8> ExportList(const PACKAGE_LIST& List, EFI_HII_HANDLE Handle);
  std::vector<std::vector<UINT8>> KeyboardLayouts() const;

  DB_PROTOCOL Db{};
  STRING_PROTOCOL Str{};
  // Keyed by the handle handed out, which is the list's own address.
  std::map<EFI_HII_HANDLE, std::unique_ptr<PACKAGE_LIST>> Lists;
  std::vector<EFI_HII_HANDLE> Order;
  std::vector<std::unique_ptr<NOTIFY>> Notifies;
  std::optional<EFI_GUID> CurrentLayout;

  friend struct HII_THUNKS;
};

}  // namespace hostfw
