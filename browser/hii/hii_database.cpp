/*
 * Keeps package lists in memory and tells registered functions when their packages are added,
 * removed or exported. ReadPackages copies a caller's list package by package into pool memory;
 * the record that holds the copies is linked into Lists_, and its address is the handle callers
 * get, which Find looks up before it is used. Exports and notifications both produce bytes through
 * WritePackage, so they show strings as last edited. Such output is made in two passes, one
 * without a buffer to learn the size and one that writes.
 */
#include "browser/hii/hii_database.h"

#include "browser/hii/hii_package_list.h"
#include "platform/runtime/pool.h"

namespace {

constexpr UINTN LIST_HEADER_SIZE = sizeof(EFI_HII_PACKAGE_LIST_HEADER);
constexpr UINTN PACKAGE_HEADER_SIZE = sizeof(EFI_HII_PACKAGE_HEADER);
constexpr UINTN GUID_PACKAGE_SIZE = PACKAGE_HEADER_SIZE + sizeof(EFI_GUID);

// The copy stays inside Bytes because ReadPackages refuses a GUID package shorter than
// GUID_PACKAGE_SIZE. *Guid is left unset for other types.
bool PackageGuid(const HII_PACKAGE& Package, EFI_GUID* Guid) {
  if (Package.Type != EFI_HII_PACKAGE_TYPE_GUID) return false;
  CopyMem(Guid, Package.Bytes + PACKAGE_HEADER_SIZE, sizeof(EFI_GUID));
  return true;
}

// Leaves the head empty but valid. It also cleans up after a ReadPackages that failed halfway.
void FreePackages(LIST_ENTRY* Packages) {
  while (!IsListEmpty(Packages)) {
    HII_PACKAGE* Package = PackageOf(Packages->ForwardLink);
    RemoveEntryList(&Package->Link);
    FreePackage(Package);
  }
}

// Copies the packages of a caller's list into Packages, up to its end package.
EFI_STATUS ReadPackages(const EFI_HII_PACKAGE_LIST_HEADER* List, LIST_ENTRY* Packages) {
  // On failure the packages read so far stay in Packages, and the caller must free them.
  const auto* Bytes = reinterpret_cast<const UINT8*>(List);
  UINT32 ListLength;
  // Headers are copied out rather than read in place, since nothing guarantees that the caller's
  // bytes are aligned.
  CopyMem(&ListLength, Bytes + __builtin_offsetof(EFI_HII_PACKAGE_LIST_HEADER, PackageLength), sizeof(ListLength));
  if (ListLength < LIST_HEADER_SIZE) return EFI_INVALID_PARAMETER;
  UINTN Offset = LIST_HEADER_SIZE;
  // Reading also ends, with success, when too few bytes remain for another package header.
  while (Offset + PACKAGE_HEADER_SIZE <= ListLength) {
    EFI_HII_PACKAGE_HEADER Header;
    CopyMem(&Header, Bytes + Offset, sizeof(Header));
    const UINT32 Length = Header.Length();
    // Offset is at most ListLength here, so the subtraction cannot wrap: with ListLength 60 and
    // Offset 20, a Length of 40 passes and 41 fails. The lower bound makes each round move
    // forward.
    if (Length < PACKAGE_HEADER_SIZE || Length > ListLength - Offset) return EFI_INVALID_PARAMETER;
    if (Header.Type() == EFI_HII_PACKAGE_END) break;
    if (Header.Type() == EFI_HII_PACKAGE_TYPE_GUID && Length < GUID_PACKAGE_SIZE) return EFI_INVALID_PARAMETER;
    // Zeroed so that Strings stays null for packages without strings; WritePackage tests for that.
    auto* Package = static_cast<HII_PACKAGE*>(AllocateZeroPool(sizeof(HII_PACKAGE)));
    if (Package == nullptr) return EFI_OUT_OF_RESOURCES;
    Package->Type = Header.Type();
    Package->Length = Length;
    Package->Bytes = static_cast<UINT8*>(AllocateCopyPool(Bytes + Offset, Length));
    if (Package->Bytes == nullptr) {
      FreePackage(Package);
      return EFI_OUT_OF_RESOURCES;
    }
    if (Package->Type == EFI_HII_PACKAGE_STRINGS) {
      // The index is built from the package's own copy, not from the caller's buffer, which may go
      // away after the call.
      const EFI_STATUS Status = STRING_INDEX::Create(Package->Bytes, Length, &Package->Strings);
      if (EFI_ERROR(Status)) {
        FreePackage(Package);
        return Status;
      }
    }
    InsertTailList(Packages, &Package->Link);
    Offset += Length;
  }
  return EFI_SUCCESS;
}

// A package in Incoming replaces the old ones of its kind: same type, and for
// GUID packages the same GUID, for string packages the same language.
bool Replaces(const HII_PACKAGE& New, const HII_PACKAGE& Old) {
  if (Old.Type != New.Type) return false;
  if (New.Type == EFI_HII_PACKAGE_TYPE_GUID) {
    // Both packages passed the length check in ReadPackages, so a full GUID follows each header.
    return CompareMem(Old.Bytes + PACKAGE_HEADER_SIZE, New.Bytes + PACKAGE_HEADER_SIZE, sizeof(EFI_GUID)) == 0;
  }
  if (New.Type == EFI_HII_PACKAGE_STRINGS) {
    return SameLanguage(Old.Strings->Languages(), Old.Strings->PrimaryLanguageLength(), New.Strings->Languages(),
                        New.Strings->PrimaryLanguageLength());
  }
  // For the remaining types the type alone decides, so one new package replaces all old ones of
  // its type.
  return true;
}

void WriteList(BYTE_WRITER& Writer, const HII_PACKAGE_LIST& List) {
  const UINTN Start = Writer.Offset;
  // The length is not known until the packages are written, so the header goes out with 0 first
  // and is overwritten at the end.
  EFI_HII_PACKAGE_LIST_HEADER Header = {List.Guid, 0};
  Writer.Put(&Header, sizeof(Header));
  for (const LIST_ENTRY* Link = List.Packages.ForwardLink; Link != &List.Packages; Link = Link->ForwardLink) {
    WritePackage(Writer, *PackageOf(Link));
  }
  EFI_HII_PACKAGE_HEADER End;
  End.Set(PACKAGE_HEADER_SIZE, EFI_HII_PACKAGE_END);
  Writer.Put(&End, sizeof(End));
  // Start is subtracted because an export can put several lists in one buffer: a list from offset
  // 100 to 160 has length 60. The end package is included.
  Header.PackageLength = static_cast<UINT32>(Writer.Offset - Start);
  Writer.PutAt(Start, &Header, sizeof(Header));
}

}  // namespace

void WritePackage(BYTE_WRITER& Writer, const HII_PACKAGE& Package) {
  // Packages without edited strings are written back byte for byte as they were read.
  if (Package.Strings != nullptr && Package.Strings->Changed()) {
    Package.Strings->Write(Writer);
  } else {
    Writer.Put(Package.Bytes, Package.Length);
  }
}

// The package must already be out of its list, or never have been in one. Packages that were only
// partly built are freed here too.
void FreePackage(HII_PACKAGE* Package) {
  PoolDelete(Package->Strings);
  FreePool(Package->Bytes);
  FreePool(Package);
}

// The heads must point to themselves before anything walks or tests them; an empty list is one
// whose head links to itself.
HII_DATABASE::HII_DATABASE() {
  InitializeListHead(&Lists_);
  InitializeListHead(&Notifies_);
}

// Frees everything without notifying anyone. Package list handles and notification handles are
// invalid afterwards.
HII_DATABASE::~HII_DATABASE() {
  while (!IsListEmpty(&Lists_)) {
    HII_PACKAGE_LIST* List = PackageListOf(Lists_.ForwardLink);
    RemoveEntryList(&List->Link);
    FreePackages(&List->Packages);
    FreePool(List);
  }
  while (!IsListEmpty(&Notifies_)) {
    LIST_ENTRY* Link = Notifies_.ForwardLink;
    RemoveEntryList(Link);
    FreePool(BASE_CR(Link, HII_NOTIFY, Link));
  }
}

// Only compares addresses and never reads through Handle, so null or a value that is not in the
// list simply gives nullptr.
HII_PACKAGE_LIST* HII_DATABASE::Find(EFI_HII_HANDLE Handle) const {
  for (LIST_ENTRY* Link = Lists_.ForwardLink; Link != &Lists_; Link = Link->ForwardLink) {
    if (PackageListOf(Link) == Handle) return PackageListOf(Link);
  }
  return nullptr;
}

UINTN HII_DATABASE::PackageListCount() const {
  UINTN Count = 0;
  for (const LIST_ENTRY* Link = Lists_.ForwardLink; Link != &Lists_; Link = Link->ForwardLink) ++Count;
  return Count;
}

// Works on a best-effort basis: without memory for the function array or the package bytes no
// function is called, and the change being reported goes ahead. The package must still be intact,
// because its bytes are read here.
void HII_DATABASE::Notify(const HII_PACKAGE& Package, EFI_HII_HANDLE Handle, EFI_HII_DATABASE_NOTIFY_TYPE Type) {
  EFI_GUID Guid;
  const bool HasGuid = PackageGuid(Package, &Guid);
  auto Matches = [&](const HII_NOTIFY& Registration) {
    // NotifyType is a bit mask, so one registration can ask for several kinds of event. The
    // package type has to match exactly.
    if ((Registration.NotifyType & Type) == 0 || Registration.Type != Package.Type) return false;
    return !HasGuid || Registration.Guid == Guid;
  };
  // A notification may register or unregister others: the functions to call
  // are gathered before the first one runs.
  UINTN Count = 0;
  for (LIST_ENTRY* Link = Notifies_.ForwardLink; Link != &Notifies_; Link = Link->ForwardLink) {
    if (Matches(*BASE_CR(Link, HII_NOTIFY, Link))) ++Count;
  }
  // Returning here spares the allocations and the copy of the package when nobody is listening.
  if (Count == 0) return;
  POOL_PTR<EFI_HII_DATABASE_NOTIFY> Calls = AllocateArray<EFI_HII_DATABASE_NOTIFY>(Count);
  // Changed strings are shown as the package is now.
  BYTE_WRITER Measure = {nullptr, 0};
  WritePackage(Measure, Package);
  POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocatePool(Measure.Offset)));
  if (!Calls || !Bytes) return;
  UINTN I = 0;
  for (LIST_ENTRY* Link = Notifies_.ForwardLink; Link != &Notifies_; Link = Link->ForwardLink) {
    if (Matches(*BASE_CR(Link, HII_NOTIFY, Link))) Calls[I++] = BASE_CR(Link, HII_NOTIFY, Link)->Function;
  }
  BYTE_WRITER Writer = {Bytes.Get(), 0};
  WritePackage(Writer, Package);
  // Calls and Bytes are local copies, so this loop does not touch Notifies_ or the package while
  // the functions run.
  for (I = 0; I < Count; ++I) {
    (void)Calls[I](Package.Type, HasGuid ? &Guid : nullptr,
                   reinterpret_cast<const EFI_HII_PACKAGE_HEADER*>(Bytes.Get()), Handle, Type);
  }
}

EFI_STATUS HII_DATABASE::NewPackageList(const EFI_HII_PACKAGE_LIST_HEADER* List, EFI_HANDLE DriverHandle,
                                        EFI_HII_HANDLE* Handle) {
  if (List == nullptr || Handle == nullptr) return EFI_INVALID_PARAMETER;
  EFI_GUID Guid;
  // The GUID is the first field of the list header.
  CopyMem(&Guid, List, sizeof(Guid));
  for (LIST_ENTRY* Link = Lists_.ForwardLink; Link != &Lists_; Link = Link->ForwardLink) {
    // The pair must be unique: two drivers may install lists with the same GUID, but one driver
    // may not install it twice.
    if (PackageListOf(Link)->Guid == Guid && PackageListOf(Link)->DriverHandle == DriverHandle) {
      return EFI_INVALID_PARAMETER;
    }
  }
  auto* Record = static_cast<HII_PACKAGE_LIST*>(AllocateZeroPool(sizeof(HII_PACKAGE_LIST)));
  if (Record == nullptr) return EFI_OUT_OF_RESOURCES;
  Record->Guid = Guid;
  Record->DriverHandle = DriverHandle;
  InitializeListHead(&Record->Packages);
  // The record joins Lists_ only after the whole list has been read, so a malformed list leaves
  // the database unchanged.
  const EFI_STATUS Status = ReadPackages(List, &Record->Packages);
  if (EFI_ERROR(Status)) {
    FreePackages(&Record->Packages);
    FreePool(Record);
    return Status;
  }
  InsertTailList(&Lists_, &Record->Link);
  for (LIST_ENTRY* Link = Record->Packages.ForwardLink; Link != &Record->Packages; Link = Link->ForwardLink) {
    // By now the record is linked, so a function that looks up the handle it is given will find
    // it.
    Notify(*PackageOf(Link), Record, EFI_HII_DATABASE_NOTIFY_NEW_PACK);
  }
  *Handle = Record;
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::RemovePackageList(EFI_HII_HANDLE Handle) {
  HII_PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  // Taken out first: a notification that looks at the database no longer
  // finds the list it is told about.
  RemoveEntryList(&List->Link);
  for (LIST_ENTRY* Link = List->Packages.ForwardLink; Link != &List->Packages; Link = Link->ForwardLink) {
    Notify(*PackageOf(Link), Handle, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
  }
  // The packages are freed only now because Notify needed their bytes above.
  FreePackages(&List->Packages);
  FreePool(List);
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::UpdatePackageList(EFI_HII_HANDLE Handle, const EFI_HII_PACKAGE_LIST_HEADER* List) {
  if (List == nullptr) return EFI_INVALID_PARAMETER;
  HII_PACKAGE_LIST* Record = Find(Handle);
  if (Record == nullptr) return EFI_NOT_FOUND;
  LIST_ENTRY Incoming;
  InitializeListHead(&Incoming);
  // The new packages are read in full before any old one is touched, so a bad list or a failed
  // allocation leaves the record as it was.
  const EFI_STATUS Status = ReadPackages(List, &Incoming);
  if (EFI_ERROR(Status)) {
    FreePackages(&Incoming);
    return Status;
  }
  // Old packages are compared with the new ones while those are still on their own list. Two new
  // packages of the same kind therefore do not replace each other, and both are added. Old
  // packages without a new counterpart stay.
  for (LIST_ENTRY* New = Incoming.ForwardLink; New != &Incoming; New = New->ForwardLink) {
    LIST_ENTRY* Link = Record->Packages.ForwardLink;
    while (Link != &Record->Packages) {
      HII_PACKAGE* Old = PackageOf(Link);
      // Steps on before Old may be freed, as its link goes with it.
      Link = Link->ForwardLink;
      if (!Replaces(*PackageOf(New), *Old)) continue;
      // Must come before the free, since Notify writes out the package's bytes.
      Notify(*Old, Handle, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
      RemoveEntryList(&Old->Link);
      FreePackage(Old);
    }
  }
  while (!IsListEmpty(&Incoming)) {
    HII_PACKAGE* Package = PackageOf(Incoming.ForwardLink);
    // The package itself moves to the record, so ownership passes without a copy. It is linked
    // there before its notification is sent.
    RemoveEntryList(&Package->Link);
    InsertTailList(&Record->Packages, &Package->Link);
    Notify(*Package, Handle, EFI_HII_DATABASE_NOTIFY_ADD_PACK);
  }
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::ListPackageLists(UINT8 Type, const EFI_GUID* Guid, UINTN* Length, EFI_HII_HANDLE* Handles) {
  if (Length == nullptr) return EFI_INVALID_PARAMETER;
  if (*Length > 0 && Handles == nullptr) return EFI_INVALID_PARAMETER;
  // A GUID must be given for GUID packages and for no other type; both a missing and a superfluous
  // one are refused.
  if ((Type == EFI_HII_PACKAGE_TYPE_GUID) != (Guid != nullptr)) return EFI_INVALID_PARAMETER;
  auto Matches = [&](const HII_PACKAGE_LIST& List) {
    // This matches a list even when it holds no packages.
    if (Type == EFI_HII_PACKAGE_TYPE_ALL) return true;
    for (const LIST_ENTRY* Link = List.Packages.ForwardLink; Link != &List.Packages; Link = Link->ForwardLink) {
      const HII_PACKAGE& Package = *PackageOf(Link);
      EFI_GUID Found;
      if (Package.Type == Type && (Guid == nullptr || (PackageGuid(Package, &Found) && Found == *Guid))) return true;
    }
    return false;
  };
  UINTN Needed = 0;
  for (LIST_ENTRY* Link = Lists_.ForwardLink; Link != &Lists_; Link = Link->ForwardLink) {
    // Sizes are in bytes, not handles: three matches with 8-byte handles need 24, so a *Length of
    // 16 returns EFI_BUFFER_TOO_SMALL and sets 24.
    if (Matches(*PackageListOf(Link))) Needed += sizeof(EFI_HII_HANDLE);
  }
  if (Needed == 0) return EFI_NOT_FOUND;
  if (*Length < Needed) {
    *Length = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  UINTN I = 0;
  for (LIST_ENTRY* Link = Lists_.ForwardLink; Link != &Lists_; Link = Link->ForwardLink) {
    // Uses the same test as the counting pass, so the number of handles stored agrees with Needed.
    if (Matches(*PackageListOf(Link))) Handles[I++] = PackageListOf(Link);
  }
  *Length = Needed;
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::ExportPackageLists(EFI_HII_HANDLE Handle, UINTN* Size, EFI_HII_PACKAGE_LIST_HEADER* Buffer) {
  if (Size == nullptr) return EFI_INVALID_PARAMETER;
  if (*Size > 0 && Buffer == nullptr) return EFI_INVALID_PARAMETER;
  HII_PACKAGE_LIST* Only = nullptr;
  // A null Handle selects all lists; otherwise Only narrows both the writing and the notifications
  // to one.
  if (Handle != nullptr) {
    Only = Find(Handle);
    if (Only == nullptr) return EFI_NOT_FOUND;
  }
  // Both passes run this same function, so the size measured is the size written. Lists follow one
  // another with no gap.
  auto Write = [&](BYTE_WRITER& Writer) {
    for (LIST_ENTRY* Link = Lists_.ForwardLink; Link != &Lists_; Link = Link->ForwardLink) {
      if (Only == nullptr || PackageListOf(Link) == Only) WriteList(Writer, *PackageListOf(Link));
    }
  };
  BYTE_WRITER Measure = {nullptr, 0};
  Write(Measure);
  if (*Size < Measure.Offset) {
    *Size = Measure.Offset;
    return EFI_BUFFER_TOO_SMALL;
  }
  BYTE_WRITER Writer = {reinterpret_cast<UINT8*>(Buffer), 0};
  Write(Writer);
  *Size = Writer.Offset;
  // Functions are called only after the whole buffer is written. A call that merely asks for the
  // size has returned by now and notifies nobody.
  for (LIST_ENTRY* Link = Lists_.ForwardLink; Link != &Lists_; Link = Link->ForwardLink) {
    HII_PACKAGE_LIST* List = PackageListOf(Link);
    if (Only != nullptr && List != Only) continue;
    for (LIST_ENTRY* Each = List->Packages.ForwardLink; Each != &List->Packages; Each = Each->ForwardLink) {
      Notify(*PackageOf(Each), List, EFI_HII_DATABASE_NOTIFY_EXPORT_PACK);
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::RegisterPackageNotify(UINT8 Type, const EFI_GUID* Guid, EFI_HII_DATABASE_NOTIFY Function,
                                               EFI_HII_DATABASE_NOTIFY_TYPE NotifyType, EFI_HANDLE* NotifyHandle) {
  if (Function == nullptr || NotifyHandle == nullptr) return EFI_INVALID_PARAMETER;
  // Follows the same pairing of type and GUID as ListPackageLists, so Notify can compare GUIDs
  // whenever the package has one.
  if ((Type == EFI_HII_PACKAGE_TYPE_GUID) != (Guid != nullptr)) return EFI_INVALID_PARAMETER;
  auto* Registration = static_cast<HII_NOTIFY*>(AllocateZeroPool(sizeof(HII_NOTIFY)));
  if (Registration == nullptr) return EFI_OUT_OF_RESOURCES;
  Registration->Type = Type;
  if (Guid != nullptr) Registration->Guid = *Guid;
  Registration->Function = Function;
  Registration->NotifyType = NotifyType;
  // The registration's address becomes the handle that UnregisterPackageNotify looks for. It stays
  // in pool until then or until the database is destroyed.
  InsertTailList(&Notifies_, &Registration->Link);
  *NotifyHandle = Registration;
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::UnregisterPackageNotify(EFI_HANDLE NotifyHandle) {
  for (LIST_ENTRY* Link = Notifies_.ForwardLink; Link != &Notifies_; Link = Link->ForwardLink) {
    // The handle is compared as an address and not read through, so an unknown one ends in
    // EFI_NOT_FOUND.
    if (BASE_CR(Link, HII_NOTIFY, Link) != NotifyHandle) continue;
    RemoveEntryList(Link);
    FreePool(BASE_CR(Link, HII_NOTIFY, Link));
    // The walk must end here, because Link was freed with its registration.
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS HII_DATABASE::GetPackageListHandle(EFI_HII_HANDLE Handle, EFI_HANDLE* DriverHandle) {
  if (DriverHandle == nullptr) return EFI_INVALID_PARAMETER;
  HII_PACKAGE_LIST* List = Find(Handle);
  // An unknown handle is an invalid parameter here, unlike in RemovePackageList and
  // UpdatePackageList, which return EFI_NOT_FOUND.
  if (List == nullptr) return EFI_INVALID_PARAMETER;
  *DriverHandle = List->DriverHandle;
  return EFI_SUCCESS;
}
