/*
 * Stores HII package lists in memory and serves them through the HII database and string
 * protocols. A protocol call enters a static function in HII_THUNKS, which finds the owning
 * HII_DATABASE and forwards to the method of the same name. Lists owns the records by handle and
 * Order keeps the handles in registration order, so both must change together. String packages are
 * also parsed into tables; edits go to the table, and the package bytes are rebuilt from it when
 * they are next needed. Notify tells registered callbacks about packages that are added, removed
 * or exported. InstallHii creates the database and leaves its removal to AtUninstall.
 */
#include "hostfw/devices/hii_database.h"

#include <algorithm>
#include <cstring>

#include "hostfw/devices/devices.h"
#include "hostfw/devices/installer.h"

namespace hostfw {

namespace {

// A list header is a 16-byte GUID followed by a UINT32 total length, 20 bytes in all. ReadPackages
// and ExportList reach that length directly at offset 16.
constexpr size_t LIST_HEADER_SIZE = sizeof(EFI_HII_PACKAGE_LIST_HEADER);
constexpr size_t PACKAGE_HEADER_SIZE = sizeof(EFI_HII_PACKAGE_HEADER);
// The GUID follows the package header directly, so a GUID package has at least 4 + 16 = 20 bytes.
// ReadPackages refuses shorter ones.
constexpr size_t GUID_PACKAGE_SIZE = PACKAGE_HEADER_SIZE + sizeof(EFI_GUID);
// Signalled after SetKeyboardLayout (UEFI 2.10, 34.8.1).
constexpr EFI_GUID EFI_HII_SET_KEYBOARD_LAYOUT_EVENT_GUID = {
    0x14982a4f, 0xb0ed, 0x45b8, {0xa8, 0x11, 0x5a, 0x7a, 0x9b, 0xc2, 0x32, 0xdf}};

// Copies the header out instead of casting the pointer, because a package can start at an offset
// that is not aligned. The caller must have checked that a whole header is readable.
EFI_HII_PACKAGE_HEADER HeaderOf(const UINT8* Bytes) {
  EFI_HII_PACKAGE_HEADER Header;
  std::memcpy(&Header, Bytes, sizeof(Header));
  return Header;
}

// Gives no value for packages of another type and for GUID packages too short to hold one, so
// callers can compare the results without checking the type first.
std::optional<EFI_GUID> PackageGuid(const HII_PACKAGE& Package) {
  if (Package.Type != EFI_HII_PACKAGE_TYPE_GUID || Package.Bytes.size() < GUID_PACKAGE_SIZE) return std::nullopt;
  EFI_GUID Guid;
  std::memcpy(&Guid, Package.Bytes.data() + PACKAGE_HEADER_SIZE, sizeof(Guid));
  return Guid;
}

// Compares language tags without regard to ASCII case, by adding 32 to capitals ('A' is 65, 'a' is
// 97). "en-US" equals "EN-us", but "en" does not equal "en-US": there is no prefix matching.
bool SameLanguage(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char X = A[I] >= 'A' && A[I] <= 'Z' ? static_cast<char>(A[I] + 32) : A[I];
    char Y = B[I] >= 'A' && B[I] <= 'Z' ? static_cast<char>(B[I] + 32) : B[I];
    if (X != Y) return false;
  }
  return true;
}

// The stored bytes stand until a string is added or set; after that the table is the truth and the
// bytes are serialized anew on each call. A string package made by NewString has no stored bytes
// at all and depends on its Changed flag here.
std::vector<UINT8> PackageBytes(const HII_PACKAGE& Package) {
  if (Package.Strings && Package.Strings->Changed) return SerializeStringPackage(*Package.Strings);
  return Package.Bytes;
}

// Builds the header for a language that has no package yet: the fixed part zero-filled, then the
// language tag with its terminating null.
std::vector<UINT8> NewStringPackageHeader(const std::string& Language) {
  std::vector<UINT8> Header(SIZE_OF_EFI_HII_STRING_PACKAGE_HDR, 0);
  Header.insert(Header.end(), Language.begin(), Language.end());
  Header.push_back(0);
  return Header;
}

}  // namespace

// Looks the handle up as a key and does not dereference it, so an unknown or null handle gives
// nullptr.
HII_DATABASE::PACKAGE_LIST* HII_DATABASE::Find(EFI_HII_HANDLE Handle) {
  auto Found = Lists.find(Handle);
  return Found == Lists.end() ? nullptr : Found->second.get();
}

// Splits a packed list into separately owned packages, so the caller's buffer is not needed
// afterwards. On an error the output may already hold the packages read so far; both callers pass
// a container that they then drop.
EFI_STATUS HII_DATABASE::ReadPackages(const EFI_HII_PACKAGE_LIST_HEADER* List, std::vector<HII_PACKAGE>* Packages) {
  UINT32 ListLength;
  std::memcpy(&ListLength, reinterpret_cast<const UINT8*>(List) + 16, 4);
  // The length counts the list header too, so a value below 20 cannot be right.
  if (ListLength < LIST_HEADER_SIZE) return EFI_INVALID_PARAMETER;
  const auto* Bytes = reinterpret_cast<const UINT8*>(List);
  size_t Offset = LIST_HEADER_SIZE;
  // The walk ends at an end package or when fewer than 4 bytes remain, so a list without an end
  // package is accepted too. With length 24, the header takes 20 bytes and the package at offset
  // 20 just fits.
  while (Offset + PACKAGE_HEADER_SIZE <= ListLength) {
    EFI_HII_PACKAGE_HEADER Header = HeaderOf(Bytes + Offset);
    UINT32 Length = Header.Length();
    // The lower bound guarantees progress, as a zero length would loop forever; the upper bound
    // keeps the copy below inside the list. It comes before the end test, so an end package needs
    // a valid length as well.
    if (Length < PACKAGE_HEADER_SIZE || Offset + Length > ListLength) return EFI_INVALID_PARAMETER;
    if (Header.Type() == EFI_HII_PACKAGE_END) break;
    HII_PACKAGE Package;
    Package.Type = Header.Type();
    Package.Bytes.assign(Bytes + Offset, Bytes + Offset + Length);
    if (Package.Type == EFI_HII_PACKAGE_STRINGS) {
      Package.Strings = std::make_unique<HII_STRING_TABLE>();
      if (!ParseStringPackage(Package.Bytes.data(), Length, Package.Strings.get())) return EFI_INVALID_PARAMETER;
    }
    // Refused here so that every stored GUID package yields a GUID from PackageGuid.
    if (Package.Type == EFI_HII_PACKAGE_TYPE_GUID && Length < GUID_PACKAGE_SIZE) return EFI_INVALID_PARAMETER;
    Packages->push_back(std::move(Package));
    Offset += Length;
  }
  return EFI_SUCCESS;
}

// Works in two passes: first it picks the matching callbacks, then it calls them. A callback may
// therefore register or unregister notifications without disturbing the loop over Notifies, though
// one unregistered during the round is still called.
void HII_DATABASE::Notify(const HII_PACKAGE& Package, EFI_HII_HANDLE Handle, EFI_HII_DATABASE_NOTIFY_TYPE Type) {
  std::optional<EFI_GUID> Guid = PackageGuid(Package);
  std::vector<EFI_HII_DATABASE_NOTIFY> Calls;
  for (const auto& Registration : Notifies) {
    // NotifyType is a bit mask, so one registration can cover several kinds of event, while the
    // package type must match exactly.
    if ((Registration->NotifyType & Type) == 0 || Registration->Type != Package.Type) continue;
    if (Package.Type == EFI_HII_PACKAGE_TYPE_GUID && !(Guid && *Guid == Registration->Guid)) continue;
    Calls.push_back(Registration->Function);
  }
  if (Calls.empty()) return;
  // Serialized once and shared by the callbacks, and not at all when nobody listens. The buffer is
  // local, so the pointer a callback receives is good only during the call.
  std::vector<UINT8> Bytes = PackageBytes(Package);
  for (EFI_HII_DATABASE_NOTIFY Function : Calls) {
    (void)Function(Package.Type, Guid ? &*Guid : nullptr, reinterpret_cast<const EFI_HII_PACKAGE_HEADER*>(Bytes.data()),
                   Handle, Type);
  }
}

// Registers a list under a new handle, which is the address of its heap record. The record stays
// in place when its unique_ptr moves into Lists, so the handle remains valid until
// RemovePackageList.
EFI_STATUS HII_DATABASE::NewPackageList(const EFI_HII_PACKAGE_LIST_HEADER* List, EFI_HANDLE DriverHandle,
                                        EFI_HII_HANDLE* Handle) {
  if (List == nullptr || Handle == nullptr) return EFI_INVALID_PARAMETER;
  EFI_GUID Guid;
  std::memcpy(&Guid, List, sizeof(Guid));
  for (const auto& [Existing, Record] : Lists) {
    // The pair of list GUID and driver handle must be unique; the same GUID under a different
    // driver handle is accepted.
    if (Record->Guid == Guid && Record->DriverHandle == DriverHandle) return EFI_INVALID_PARAMETER;
  }
  auto Record = std::make_unique<PACKAGE_LIST>();
  Record->Guid = Guid;
  Record->DriverHandle = DriverHandle;
  // Parsed before anything is added to Lists or Order, so a malformed list leaves the database as
  // it was.
  EFI_STATUS Status = ReadPackages(List, &Record->Packages);
  if (EFI_ERROR(Status)) return Status;
  EFI_HII_HANDLE New = Record.get();
  PACKAGE_LIST* Added = Record.get();
  Lists[New] = std::move(Record);
  Order.push_back(New);
  // The list is already registered at this point, so a callback can query the handle it is given.
  // The caller's handle is written after the callbacks have run.
  for (const HII_PACKAGE& Package : Added->Packages) Notify(Package, New, EFI_HII_DATABASE_NOTIFY_NEW_PACK);
  *Handle = New;
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::RemovePackageList(EFI_HII_HANDLE Handle) {
  PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  // Callbacks run before the erase because they are passed the content of the packages about to
  // go.
  for (const HII_PACKAGE& Package : List->Packages) Notify(Package, Handle, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
  Lists.erase(Handle);
  // Must go along with the erase above: other methods index Lists by the handles in Order, and a
  // leftover handle would lead them to a missing record.
  Order.erase(std::remove(Order.begin(), Order.end(), Handle), Order.end());
  return EFI_SUCCESS;
}

// Merges a list into an existing record in three steps: parse, remove what is replaced, add. The
// GUID in the incoming header is not used; the record keeps its own.
EFI_STATUS HII_DATABASE::UpdatePackageList(EFI_HII_HANDLE Handle, const EFI_HII_PACKAGE_LIST_HEADER* List) {
  if (List == nullptr) return EFI_INVALID_PARAMETER;
  PACKAGE_LIST* Record = Find(Handle);
  if (Record == nullptr) return EFI_NOT_FOUND;
  std::vector<HII_PACKAGE> Incoming;
  // The whole list is read into a separate vector first, so a malformed one changes nothing and
  // notifies nobody.
  EFI_STATUS Status = ReadPackages(List, &Incoming);
  if (EFI_ERROR(Status)) return Status;
  // A new package replaces the old ones of its kind: same type, and for
  // GUID packages the same GUID, for string packages the same language.
  for (const HII_PACKAGE& New : Incoming) {
    // For example, a record with English strings, French strings and forms that is updated with
    // English strings and forms keeps the French package and loses the other two.
    auto Replaced = [&](const HII_PACKAGE& Old) {
      if (Old.Type != New.Type) return false;
      if (New.Type == EFI_HII_PACKAGE_TYPE_GUID) return PackageGuid(Old) == PackageGuid(New);
      if (New.Type == EFI_HII_PACKAGE_STRINGS) {
        // Only the primary language, the first in the table, counts. A secondary language in
        // common does not make a package a replacement.
        return SameLanguage(Old.Strings->Languages.front(), New.Strings->Languages.front());
      }
      return true;
    };
    // The notifications need the old packages intact, so they come before remove_if, which moves
    // elements about.
    for (const HII_PACKAGE& Old : Record->Packages) {
      if (Replaced(Old)) Notify(Old, Handle, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
    }
    Record->Packages.erase(std::remove_if(Record->Packages.begin(), Record->Packages.end(), Replaced),
                           Record->Packages.end());
  }
  // Additions start after the removals for all incoming packages are done. Adding within the loop
  // above would let a later incoming package replace an earlier one of the same kind.
  for (HII_PACKAGE& New : Incoming) {
    Record->Packages.push_back(std::move(New));
    Notify(Record->Packages.back(), Handle, EFI_HII_DATABASE_NOTIFY_ADD_PACK);
  }
  return EFI_SUCCESS;
}

// Can be called twice: with a zero length and no buffer to learn the size, then with a buffer. The
// length is in bytes, not handles.
EFI_STATUS HII_DATABASE::ListPackageLists(UINT8 Type, const EFI_GUID* Guid, UINTN* Length, EFI_HII_HANDLE* Handles) {
  if (Length == nullptr) return EFI_INVALID_PARAMETER;
  if (*Length > 0 && Handles == nullptr) return EFI_INVALID_PARAMETER;
  // A GUID must be given for the GUID package type and must be absent for other types, including
  // the one that matches everything.
  if ((Type == EFI_HII_PACKAGE_TYPE_GUID) != (Guid != nullptr)) return EFI_INVALID_PARAMETER;
  std::vector<EFI_HII_HANDLE> Matching;
  for (EFI_HII_HANDLE Handle : Order) {
    const PACKAGE_LIST& List = *Lists[Handle];
    // Asking for all types matches a list even if it holds no packages.
    bool Match = Type == EFI_HII_PACKAGE_TYPE_ALL;
    for (const HII_PACKAGE& Package : List.Packages) {
      if (Package.Type != Type) continue;
      if (Type == EFI_HII_PACKAGE_TYPE_GUID && PackageGuid(Package) != *Guid) continue;
      Match = true;
    }
    if (Match) Matching.push_back(Handle);
  }
  // The length is left untouched here, so a caller can tell "nothing matches" from "buffer too
  // small" by the status alone.
  if (Matching.empty()) return EFI_NOT_FOUND;
  UINTN Needed = Matching.size() * sizeof(EFI_HII_HANDLE);
  if (*Length < Needed) {
    *Length = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  // Handles cannot be null here: at least one handle matched, so the length is above zero, and a
  // null buffer with such a length was refused at the start.
  std::memcpy(Handles, Matching.data(), Needed);
  *Length = Needed;
  return EFI_SUCCESS;
}

// Builds the packed form that ReadPackages takes apart: header, packages, end package. With a
// single 30-byte package the result is 20 + 30 + 4 = 54 bytes.
std::vector<UINT8> HII_DATABASE::ExportList(const PACKAGE_LIST& List, EFI_HII_HANDLE Handle) {
  std::vector<UINT8> Out(LIST_HEADER_SIZE, 0);
  std::memcpy(Out.data(), &List.Guid, sizeof(EFI_GUID));
  for (const HII_PACKAGE& Package : List.Packages) {
    Notify(Package, Handle, EFI_HII_DATABASE_NOTIFY_EXPORT_PACK);
    std::vector<UINT8> Bytes = PackageBytes(Package);
    Out.insert(Out.end(), Bytes.begin(), Bytes.end());
  }
  // The stored packages do not include an end package, since ReadPackages stops at it without
  // keeping it, so one is made for each export.
  EFI_HII_PACKAGE_HEADER End;
  End.Set(PACKAGE_HEADER_SIZE, EFI_HII_PACKAGE_END);
  Out.insert(Out.end(), End.Bytes, End.Bytes + PACKAGE_HEADER_SIZE);
  UINT32 Length = static_cast<UINT32>(Out.size());
  // The total is known only now; the header was zero-filled until this point.
  std::memcpy(Out.data() + 16, &Length, 4);
  return Out;
}

// A null handle exports every list, one complete list after another in registration order, each
// with its own header and end package.
EFI_STATUS HII_DATABASE::ExportPackageLists(EFI_HII_HANDLE Handle, UINTN* Size, EFI_HII_PACKAGE_LIST_HEADER* Buffer) {
  if (Size == nullptr) return EFI_INVALID_PARAMETER;
  if (*Size > 0 && Buffer == nullptr) return EFI_INVALID_PARAMETER;
  std::vector<UINT8> Out;
  if (Handle != nullptr) {
    PACKAGE_LIST* List = Find(Handle);
    if (List == nullptr) return EFI_NOT_FOUND;
    Out = ExportList(*List, Handle);
  } else {
    for (EFI_HII_HANDLE Each : Order) {
      std::vector<UINT8> One = ExportList(*Lists[Each], Each);
      Out.insert(Out.end(), One.begin(), One.end());
    }
  }
  if (*Size < Out.size()) {
    *Size = Out.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Buffer, Out.data(), Out.size());
  *Size = Out.size();
  return EFI_SUCCESS;
}

// The returned handle is the address of the registration. Notifies holds pointers, so growth of
// the vector does not move the registration or change the handle.
EFI_STATUS HII_DATABASE::RegisterPackageNotify(UINT8 Type, const EFI_GUID* Guid, EFI_HII_DATABASE_NOTIFY Function,
                                               EFI_HII_DATABASE_NOTIFY_TYPE NotifyType, EFI_HANDLE* NotifyHandle) {
  if (Function == nullptr || NotifyHandle == nullptr) return EFI_INVALID_PARAMETER;
  if ((Type == EFI_HII_PACKAGE_TYPE_GUID) != (Guid != nullptr)) return EFI_INVALID_PARAMETER;
  auto Registration =
      std::make_unique<NOTIFY>(NOTIFY{Type, Guid != nullptr ? *Guid : EFI_GUID{}, Function, NotifyType});
  *NotifyHandle = Registration.get();
  Notifies.push_back(std::move(Registration));
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::UnregisterPackageNotify(EFI_HANDLE NotifyHandle) {
  // The handle is compared as an address and not dereferenced, so an unknown one ends in
  // EFI_NOT_FOUND.
  auto Found = std::find_if(Notifies.begin(), Notifies.end(),
                            [&](const auto& Registration) { return Registration.get() == NotifyHandle; });
  if (Found == Notifies.end()) return EFI_NOT_FOUND;
  Notifies.erase(Found);
  return EFI_SUCCESS;
}

// Collects copies of the layouts from all lists, in registration order. It reads the packages
// afresh on each call, so layouts of a removed list drop out by themselves.
std::vector<std::vector<UINT8>> HII_DATABASE::KeyboardLayouts() const {
  // A keyboard package: its header, a UINT16 count, then layouts that each
  // begin with their own UINT16 length.
  std::vector<std::vector<UINT8>> Layouts;
  for (EFI_HII_HANDLE Handle : Order) {
    for (const HII_PACKAGE& Package : Lists.at(Handle)->Packages) {
      if (Package.Type != EFI_HII_PACKAGE_KEYBOARD_LAYOUT || Package.Bytes.size() < PACKAGE_HEADER_SIZE + 2) continue;
      UINT16 Count;
      std::memcpy(&Count, Package.Bytes.data() + PACKAGE_HEADER_SIZE, 2);
      size_t Offset = PACKAGE_HEADER_SIZE + 2;
      for (UINT16 I = 0; I < Count; ++I) {
        // A layout that runs past the package ends the reading of that package, whatever its count
        // says; the layouts already read are kept.
        if (Offset + 2 > Package.Bytes.size()) break;
        UINT16 Length;
        std::memcpy(&Length, Package.Bytes.data() + Offset, 2);
        // At least 18 bytes, the 2-byte length and the 16-byte GUID, which is what allows
        // LayoutGuid to read without a check of its own.
        if (Length < 2 + sizeof(EFI_GUID) || Offset + Length > Package.Bytes.size()) break;
        Layouts.emplace_back(Package.Bytes.begin() + static_cast<std::ptrdiff_t>(Offset),
                             Package.Bytes.begin() + static_cast<std::ptrdiff_t>(Offset + Length));
        Offset += Length;
      }
    }
  }
  return Layouts;
}

namespace {
// The GUID sits right after the layout's UINT16 length. Expects a layout from KeyboardLayouts,
// which guarantees the 18 bytes read here.
EFI_GUID LayoutGuid(const std::vector<UINT8>& Layout) {
  EFI_GUID Guid;
  std::memcpy(&Guid, Layout.data() + 2, sizeof(Guid));
  return Guid;
}
}  // namespace

// Returns one GUID per layout, not per package, with the length in bytes: two layouts need 32.
// Layouts that share a GUID are listed separately.
EFI_STATUS HII_DATABASE::FindKeyboardLayouts(UINT16* Length, EFI_GUID* Guids) {
  if (Length == nullptr) return EFI_INVALID_PARAMETER;
  if (*Length > 0 && Guids == nullptr) return EFI_INVALID_PARAMETER;
  std::vector<EFI_GUID> Found;
  for (const auto& Layout : KeyboardLayouts()) Found.push_back(LayoutGuid(Layout));
  if (Found.empty()) return EFI_NOT_FOUND;
  UINTN Needed = Found.size() * sizeof(EFI_GUID);
  if (*Length < Needed) {
    *Length = static_cast<UINT16>(Needed);
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Guids, Found.data(), Needed);
  *Length = static_cast<UINT16>(Needed);
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::GetKeyboardLayout(const EFI_GUID* Guid, UINT16* Length, EFI_HII_KEYBOARD_LAYOUT* Layout) {
  if (Length == nullptr) return EFI_INVALID_PARAMETER;
  if (*Length > 0 && Layout == nullptr) return EFI_INVALID_PARAMETER;
  // A null GUID asks for the current layout, which does not exist until SetKeyboardLayout has
  // succeeded once.
  std::optional<EFI_GUID> Wanted = Guid != nullptr ? std::optional<EFI_GUID>(*Guid) : CurrentLayout;
  if (!Wanted) return EFI_NOT_FOUND;
  // The current layout is remembered by GUID and looked up again here, so it gives EFI_NOT_FOUND
  // once the list that held it is removed. If several layouts share the GUID, the first registered
  // one is returned.
  for (const auto& Found : KeyboardLayouts()) {
    if (!(LayoutGuid(Found) == *Wanted)) continue;
    if (*Length < Found.size()) {
      *Length = static_cast<UINT16>(Found.size());
      return EFI_BUFFER_TOO_SMALL;
    }
    std::memcpy(Layout, Found.data(), Found.size());
    *Length = static_cast<UINT16>(Found.size());
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS HII_DATABASE::SetKeyboardLayout(const EFI_GUID* Guid) {
  if (Guid == nullptr) return EFI_INVALID_PARAMETER;
  bool Known = false;
  for (const auto& Layout : KeyboardLayouts()) Known = Known || LayoutGuid(Layout) == *Guid;
  if (!Known) return EFI_NOT_FOUND;
  // Setting the layout that is already current succeeds without signalling the event.
  bool Changed = !(CurrentLayout && *CurrentLayout == *Guid);
  // Stored before the signal, so that a listener asking for the current layout gets the new one.
  CurrentLayout = *Guid;
  EFI_BOOT_SERVICES* Bs = BootServices();
  if (Changed && Bs != nullptr) {
    EFI_EVENT Event = nullptr;
    // The event made here joins the group named by the GUID, and signalling one member signals the
    // whole group. Its own callback is empty because an event of this type must have one. If it
    // cannot be created, the layout is still set and the call succeeds.
    if (!EFI_ERROR(Bs->CreateEventEx(
            EVT_NOTIFY_SIGNAL, TPL_NOTIFY, [](EFI_EVENT, VOID*) EFIAPI {}, nullptr,
            &EFI_HII_SET_KEYBOARD_LAYOUT_EVENT_GUID, &Event))) {
      (void)Bs->SignalEvent(Event);
      (void)Bs->CloseEvent(Event);
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::GetPackageListHandle(EFI_HII_HANDLE Handle, EFI_HANDLE* DriverHandle) {
  if (DriverHandle == nullptr) return EFI_INVALID_PARAMETER;
  PACKAGE_LIST* List = Find(Handle);
  // An unknown handle is an invalid parameter here, unlike the EFI_NOT_FOUND that the other
  // lookups by handle return.
  if (List == nullptr) return EFI_INVALID_PARAMETER;
  *DriverHandle = List->DriverHandle;
  return EFI_SUCCESS;
}

// ---------------------------------------------------------------------------
// Strings

EFI_STATUS HII_DATABASE::NewString(EFI_HII_HANDLE Handle, EFI_STRING_ID* Id, const CHAR8* Language,
                                   const CHAR16* String) {
  if (Id == nullptr || Language == nullptr || String == nullptr) return EFI_INVALID_PARAMETER;
  PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  // The id is new to the whole list, and reserved in all its languages.
  UINT32 Last = 0;
  HII_STRING_TABLE* Target = nullptr;
  for (HII_PACKAGE& Package : List->Packages) {
    if (!Package.Strings) continue;
    // The highest id over all string packages counts, not just the one for this language, so that
    // an id means the same string in every language of the list.
    Last = std::max<UINT32>(Last, Package.Strings->LastId);
    if (Target == nullptr && SameLanguage(Package.Strings->Languages.front(), Language)) Target = Package.Strings.get();
  }
  // Ids are 16 bits wide; one more than 0xFFFF would wrap to 0, which GetString and SetString
  // refuse as an id.
  if (Last >= 0xFFFF) return EFI_OUT_OF_RESOURCES;
  // A language without a package of its own gets one. Being a secondary language of another
  // package is not enough.
  if (Target == nullptr) {
    HII_PACKAGE Package;
    Package.Type = EFI_HII_PACKAGE_STRINGS;
    Package.Strings = std::make_unique<HII_STRING_TABLE>();
    Package.Strings->Languages.push_back(Language);
    Package.Strings->HeaderBytes = NewStringPackageHeader(Language);
    List->Packages.push_back(std::move(Package));
    // Taken after the push, since the table's owner has moved into the list. The table itself is
    // on the heap and does not move with the vector.
    Target = List->Packages.back().Strings.get();
  }
  // With English at last id 5 and French at 7, the new id is 8 and both tables end at 8. A list
  // with no strings yet starts at 1.
  EFI_STRING_ID New = static_cast<EFI_STRING_ID>(Last + 1);
  Target->Strings[New] = String;
  // Raises the last id in the other languages as well, which lets SetString supply their
  // translation later. Until then GetString finds no text for the id there.
  for (HII_PACKAGE& Package : List->Packages) {
    if (!Package.Strings) continue;
    Package.Strings->LastId = New;
    Package.Strings->Changed = true;
  }
  *Id = New;
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::GetString(const CHAR8* Language, EFI_HII_HANDLE Handle, EFI_STRING_ID Id, EFI_STRING String,
                                   UINTN* Size) {
  if (Language == nullptr || Size == nullptr || Id == 0) return EFI_INVALID_PARAMETER;
  if (String == nullptr && *Size > 0) return EFI_INVALID_PARAMETER;
  PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  // Tells the two failures apart: a language that no package serves gives EFI_INVALID_LANGUAGE, a
  // known language without this id gives EFI_NOT_FOUND.
  bool LanguageFound = false;
  const std::u16string* Text = nullptr;
  // Primary languages first, then the secondary ones a package also serves.
  for (size_t Rank : {0, 1}) {
    for (const HII_PACKAGE& Package : List->Packages) {
      // Once a text is found the remaining packages are skipped, in the second pass too, so a
      // primary match wins over a secondary one.
      if (!Package.Strings || Text != nullptr) continue;
      const auto& Languages = Package.Strings->Languages;
      bool Match = Rank == 0 ? SameLanguage(Languages.front(), Language)
                             : std::any_of(Languages.begin() + 1, Languages.end(),
                                           [&](const std::string& L) { return SameLanguage(L, Language); });
      if (!Match) continue;
      LanguageFound = true;
      auto Found = Package.Strings->Strings.find(Id);
      if (Found != Package.Strings->Strings.end()) Text = &Found->second;
    }
  }
  if (!LanguageFound) return EFI_INVALID_LANGUAGE;
  if (Text == nullptr) return EFI_NOT_FOUND;
  // The size is in bytes and includes the terminator: "abc" needs (3 + 1) * 2 = 8.
  UINTN Needed = (Text->size() + 1) * sizeof(CHAR16);
  if (*Size < Needed) {
    *Size = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(String, Text->c_str(), Needed);
  *Size = Needed;
  return EFI_SUCCESS;
}

// Replaces a text, or fills in one for an id that this language has reserved but not set. It looks
// at primary languages only, so text reached through a secondary language cannot be changed under
// that name.
EFI_STATUS HII_DATABASE::SetString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const CHAR8* Language,
                                   const CHAR16* String) {
  if (Language == nullptr || String == nullptr || Id == 0) return EFI_INVALID_PARAMETER;
  PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  for (HII_PACKAGE& Package : List->Packages) {
    if (!Package.Strings || !SameLanguage(Package.Strings->Languages.front(), Language)) continue;
    // New ids come from NewString alone; this check keeps the last id a true upper bound for the
    // table.
    if (Id > Package.Strings->LastId) return EFI_NOT_FOUND;
    Package.Strings->Strings[Id] = String;
    Package.Strings->Changed = true;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

// Joins the primary languages with semicolons: "en-US;fr-FR" needs 12 bytes with its null. A list
// without string packages gives an empty string and success, not an error.
EFI_STATUS HII_DATABASE::GetLanguages(EFI_HII_HANDLE Handle, CHAR8* Languages, UINTN* Size) {
  if (Size == nullptr) return EFI_INVALID_PARAMETER;
  if (Languages == nullptr && *Size > 0) return EFI_INVALID_PARAMETER;
  PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  std::string Out;
  for (const HII_PACKAGE& Package : List->Packages) {
    if (!Package.Strings) continue;
    if (!Out.empty()) Out += ';';
    Out += Package.Strings->Languages.front();
  }
  if (*Size < Out.size() + 1) {
    *Size = Out.size() + 1;
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Languages, Out.c_str(), Out.size() + 1);
  *Size = Out.size() + 1;
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::GetSecondaryLanguages(EFI_HII_HANDLE Handle, const CHAR8* Primary, CHAR8* Secondary,
                                               UINTN* Size) {
  if (Primary == nullptr || Size == nullptr) return EFI_INVALID_PARAMETER;
  if (Secondary == nullptr && *Size > 0) return EFI_INVALID_PARAMETER;
  PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  for (const HII_PACKAGE& Package : List->Packages) {
    if (!Package.Strings || !SameLanguage(Package.Strings->Languages.front(), Primary)) continue;
    std::string Out;
    // Starts at 1 because entry 0 is the primary language. A package with no others yields an
    // empty string of one byte and success; EFI_INVALID_LANGUAGE is for a primary language that is
    // not there.
    for (size_t I = 1; I < Package.Strings->Languages.size(); ++I) {
      if (!Out.empty()) Out += ';';
      Out += Package.Strings->Languages[I];
    }
    if (*Size < Out.size() + 1) {
      *Size = Out.size() + 1;
      return EFI_BUFFER_TOO_SMALL;
    }
    std::memcpy(Secondary, Out.c_str(), Out.size() + 1);
    *Size = Out.size() + 1;
    return EFI_SUCCESS;
  }
  return EFI_INVALID_LANGUAGE;
}

// ---------------------------------------------------------------------------
// The protocol slots

struct HII_THUNKS {
  // The cast from the protocol to its wrapper holds only while the protocol is the first member of
  // DB_PROTOCOL; the same goes for STRING_PROTOCOL below.
  static HII_DATABASE* Of(const EFI_HII_DATABASE_PROTOCOL* This) {
    return reinterpret_cast<const HII_DATABASE::DB_PROTOCOL*>(This)->Owner;
  }
  static HII_DATABASE* Of(const EFI_HII_STRING_PROTOCOL* This) {
    return reinterpret_cast<const HII_DATABASE::STRING_PROTOCOL*>(This)->Owner;
  }

  static EFI_STATUS EFIAPI NewPackageList(const EFI_HII_DATABASE_PROTOCOL* This, const EFI_HII_PACKAGE_LIST_HEADER* L,
                                          EFI_HANDLE Driver, EFI_HII_HANDLE* Handle) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->NewPackageList(L, Driver, Handle);
  }
  static EFI_STATUS EFIAPI RemovePackageList(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->RemovePackageList(Handle);
  }
  static EFI_STATUS EFIAPI UpdatePackageList(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle,
                                             const EFI_HII_PACKAGE_LIST_HEADER* L) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->UpdatePackageList(Handle, L);
  }
  static EFI_STATUS EFIAPI ListPackageLists(const EFI_HII_DATABASE_PROTOCOL* This, UINT8 Type, const EFI_GUID* Guid,
                                            UINTN* Length, EFI_HII_HANDLE* Handles) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->ListPackageLists(Type, Guid, Length, Handles);
  }
  static EFI_STATUS EFIAPI ExportPackageLists(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle, UINTN* Size,
                                              EFI_HII_PACKAGE_LIST_HEADER* Buffer) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->ExportPackageLists(Handle, Size, Buffer);
  }
  static EFI_STATUS EFIAPI RegisterPackageNotify(const EFI_HII_DATABASE_PROTOCOL* This, UINT8 Type,
                                                 const EFI_GUID* Guid, EFI_HII_DATABASE_NOTIFY Function,
                                                 EFI_HII_DATABASE_NOTIFY_TYPE NotifyType, EFI_HANDLE* Handle) {
    return This == nullptr ? EFI_INVALID_PARAMETER
                           : Of(This)->RegisterPackageNotify(Type, Guid, Function, NotifyType, Handle);
  }
  static EFI_STATUS EFIAPI UnregisterPackageNotify(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HANDLE Handle) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->UnregisterPackageNotify(Handle);
  }
  static EFI_STATUS EFIAPI FindKeyboardLayouts(const EFI_HII_DATABASE_PROTOCOL* This, UINT16* Length, EFI_GUID* Guids) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->FindKeyboardLayouts(Length, Guids);
  }
  static EFI_STATUS EFIAPI GetKeyboardLayout(const EFI_HII_DATABASE_PROTOCOL* This, const EFI_GUID* Guid,
                                             UINT16* Length, EFI_HII_KEYBOARD_LAYOUT* Layout) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->GetKeyboardLayout(Guid, Length, Layout);
  }
  static EFI_STATUS EFIAPI SetKeyboardLayout(const EFI_HII_DATABASE_PROTOCOL* This, const EFI_GUID* Guid) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->SetKeyboardLayout(Guid);
  }
  static EFI_STATUS EFIAPI GetPackageListHandle(const EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle,
                                                EFI_HANDLE* Driver) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->GetPackageListHandle(Handle, Driver);
  }

  static EFI_STATUS EFIAPI NewString(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle, EFI_STRING_ID* Id,
                                     const CHAR8* Language, const CHAR16*, const CHAR16* String, const EFI_FONT_INFO*) {
    // The two unnamed parameters are dropped: neither a display name for the language nor a font
    // is stored.
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->NewString(Handle, Id, Language, String);
  }
  static EFI_STATUS EFIAPI GetString(const EFI_HII_STRING_PROTOCOL* This, const CHAR8* Language, EFI_HII_HANDLE Handle,
                                     EFI_STRING_ID Id, EFI_STRING String, UINTN* Size, EFI_FONT_INFO** FontInfo) {
    // Checked separately because the font pointer is cleared before the lookup, so the caller gets
    // a null font even when the string is not found.
    if (This == nullptr) return EFI_INVALID_PARAMETER;
    // The strings keep no font of their own: callers get the default one.
    if (FontInfo != nullptr) *FontInfo = nullptr;
    return Of(This)->GetString(Language, Handle, Id, String, Size);
  }
  static EFI_STATUS EFIAPI SetString(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle, EFI_STRING_ID Id,
                                     const CHAR8* Language, const CHAR16* String, const EFI_FONT_INFO*) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->SetString(Handle, Id, Language, String);
  }
  static EFI_STATUS EFIAPI GetLanguages(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle, CHAR8* Languages,
                                        UINTN* Size) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->GetLanguages(Handle, Languages, Size);
  }
  static EFI_STATUS EFIAPI GetSecondaryLanguages(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle,
                                                 const CHAR8* Primary, CHAR8* Secondary, UINTN* Size) {
    return This == nullptr ? EFI_INVALID_PARAMETER : Of(This)->GetSecondaryLanguages(Handle, Primary, Secondary, Size);
  }
};

// Both wrappers point back to this object, so it must stay at one address while the protocols are
// in use; a copy or move would leave the owner pointers aimed at the old object.
HII_DATABASE::HII_DATABASE() {
  Db.Owner = this;
  Db.Protocol.NewPackageList = HII_THUNKS::NewPackageList;
  Db.Protocol.RemovePackageList = HII_THUNKS::RemovePackageList;
  Db.Protocol.UpdatePackageList = HII_THUNKS::UpdatePackageList;
  Db.Protocol.ListPackageLists = HII_THUNKS::ListPackageLists;
  Db.Protocol.ExportPackageLists = HII_THUNKS::ExportPackageLists;
  Db.Protocol.RegisterPackageNotify = HII_THUNKS::RegisterPackageNotify;
  Db.Protocol.UnregisterPackageNotify = HII_THUNKS::UnregisterPackageNotify;
  Db.Protocol.FindKeyboardLayouts = HII_THUNKS::FindKeyboardLayouts;
  Db.Protocol.GetKeyboardLayout = HII_THUNKS::GetKeyboardLayout;
  Db.Protocol.SetKeyboardLayout = HII_THUNKS::SetKeyboardLayout;
  Db.Protocol.GetPackageListHandle = HII_THUNKS::GetPackageListHandle;
  Str.Owner = this;
  Str.Protocol.NewString = HII_THUNKS::NewString;
  Str.Protocol.GetString = HII_THUNKS::GetString;
  Str.Protocol.SetString = HII_THUNKS::SetString;
  Str.Protocol.GetLanguages = HII_THUNKS::GetLanguages;
  Str.Protocol.GetSecondaryLanguages = HII_THUNKS::GetSecondaryLanguages;
}

namespace {
// Keeps the database together with the handle its protocols are installed on, so that both live
// exactly as long as the installation.
struct HII_DEVICE {
  HII_DATABASE Hii;
  EFI_HANDLE Handle = nullptr;
  // Used for installing and uninstalling alike, so both name the same GUIDs and interface
  // pointers.
  std::vector<PROTOCOL_ENTRY> Protocols() {
    return {{&EFI_HII_DATABASE_PROTOCOL::GUID, Hii.Database()}, {&EFI_HII_STRING_PROTOCOL::GUID, Hii.String()}};
  }
};
}  // namespace

// The device is on the heap because callers hold pointers into it after this function returns. It
// is freed here if installing fails, otherwise by the uninstall callback.
EFI_STATUS InstallHii() {
  auto* Device = new HII_DEVICE();
  EFI_STATUS Status = InstallProtocols(&Device->Handle, Device->Protocols());
  if (EFI_ERROR(Status)) {
    delete Device;
    return Status;
  }
  AtUninstall([Device] {
    (void)UninstallProtocols(Device->Handle, Device->Protocols());
    // Comes after the protocols are withdrawn, since their interfaces lie inside the device.
    delete Device;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
