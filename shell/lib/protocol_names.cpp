/*
 * Maps protocol GUIDs to names and back over two sources: the fixed table, whose texts come from a
 * string package added on first use, and a linked list of names registered at run time.
 * Registration refuses a GUID that either source already holds, so a GUID is not in both. The list
 * and the package handle are shared state without a lock here. FreeProtocolNames returns both to
 * their unused state, after which the next call builds them up again.
 */
#include "shell/lib/protocol_names.h"

#include "platform/runtime/list.h"
#include "platform/runtime/str16.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/protocol_name_table.h"

namespace {

constexpr EFI_GUID PROTOCOL_NAME_PACKAGE_GUID = {
    0x7e550601, 0x5a1c, 0x4d3e, {0x9b, 0x62, 0x54, 0x45, 0x53, 0x4c, 0x06, 0x01}};

struct REGISTERED_NAME {
  LIST_ENTRY Link;
  EFI_GUID Guid;
  CHAR16* Name;  // owned
};

// Plain data: the image has no constructors, so the list head is set on first use.
constinit LIST_ENTRY gRegistered = {nullptr, nullptr};
constinit EFI_HII_HANDLE gPackage = nullptr;
// Remembers the attempt, not its success, so a firmware that refused the package is not asked
// again at each look-up.
constinit bool gPackageTried = false;

// Access to the list goes through here, since a zeroed head is not yet a valid empty list.
LIST_ENTRY* Registered() {
  if (gRegistered.ForwardLink == nullptr) InitializeListHead(&gRegistered);
  return &gRegistered;
}

// Returns the first entry Matches accepts, still owned by the list. A visitor that returns false
// throughout walks the whole list, which GetAllProtocolGuids uses to count and to copy.
template <typename VISIT>
const REGISTERED_NAME* FindRegistered(VISIT Matches) {
  LIST_ENTRY* Head = Registered();
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    const REGISTERED_NAME* Entry = BASE_CR(Link, REGISTERED_NAME, Link);
    if (Matches(*Entry)) return Entry;
  }
  return nullptr;
}

const KNOWN_PROTOCOL* FindKnown(const EFI_GUID& Guid) {
  const KNOWN_PROTOCOL* Known = KnownProtocols();
  for (UINTN I = 0; I < KNOWN_PROTOCOL_COUNT; ++I) {
    if (Known[I].Guid == Guid) return &Known[I];
  }
  return nullptr;
}

// The package's text, or the built-in English one when the firmware holds no
// package: a name is never lost for want of an HII database.
CHAR16* KnownName(const KNOWN_PROTOCOL& Entry, const CHAR8* Language) {
  if (EFI_HII_HANDLE Package = ProtocolNamePackage()) {
    // A text that cannot be fetched from the package also falls through to the built-in name.
    if (CHAR16* Text = GetHiiString(Package, Entry.StringId, Language)) return Text;
  }
  return AsciiToStrDup(Entry.Name);
}

}  // namespace

EFI_HII_HANDLE ProtocolNamePackage() {
  if (!gPackageTried) {
    gPackageTried = true;
    if (EFI_ERROR(AddProtocolNamePackage(PROTOCOL_NAME_PACKAGE_GUID, &gPackage))) {
      gPackage = nullptr;
    }
  }
  return gPackage;
}

CHAR16* GetProtocolName(const EFI_GUID* Guid, const CHAR8* Language) {
  if (Guid == nullptr) return nullptr;
  if (const REGISTERED_NAME* Entry = FindRegistered([&](const REGISTERED_NAME& R) { return R.Guid == *Guid; })) {
    // A copy, so that the caller can free the result without touching the list.
    return StrDup(Entry->Name);
  }
  const KNOWN_PROTOCOL* Known = FindKnown(*Guid);
  return Known == nullptr ? nullptr : KnownName(*Known, Language);
}

EFI_STATUS GetProtocolGuidByName(const CHAR16* Name, const CHAR8* Language, EFI_GUID* Guid) {
  if (Name == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  const KNOWN_PROTOCOL* Known = KnownProtocols();
  for (UINTN I = 0; I < KNOWN_PROTOCOL_COUNT; ++I) {
    POOL_PTR<CHAR16> Text(KnownName(Known[I], Language));
    // Ends the search rather than skipping the entry, which might have been the match.
    if (!Text) return EFI_OUT_OF_RESOURCES;
    if (NamesEqual(Text.Get(), Name)) {
      *Guid = Known[I].Guid;
      return EFI_SUCCESS;
    }
  }
  // Registered names are not checked against the table's names, so one that repeats a table name
  // is hidden by it here.
  const REGISTERED_NAME* Entry = FindRegistered([&](const REGISTERED_NAME& R) { return NamesEqual(R.Name, Name); });
  if (Entry == nullptr) return EFI_NOT_FOUND;
  *Guid = Entry->Guid;
  return EFI_SUCCESS;
}

EFI_STATUS GetAllProtocolGuids(EFI_GUID* Guids, UINTN* Count) {
  if (Count == nullptr) return EFI_INVALID_PARAMETER;
  UINTN Needed = KNOWN_PROTOCOL_COUNT;
  (void)FindRegistered([&](const REGISTERED_NAME&) {
    ++Needed;
    return false;
  });
  // With two registered names 283 + 2 = 285 entries are needed; a capacity of 284 fails and writes
  // nothing to Guids.
  if (Guids == nullptr || *Count < Needed) {
    *Count = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  const KNOWN_PROTOCOL* Known = KnownProtocols();
  UINTN Filled = 0;
  for (UINTN I = 0; I < KNOWN_PROTOCOL_COUNT; ++I) Guids[Filled++] = Known[I].Guid;
  (void)FindRegistered([&](const REGISTERED_NAME& R) {
    Guids[Filled++] = R.Guid;
    return false;
  });
  *Count = Filled;
  return EFI_SUCCESS;
}

EFI_STATUS RegisterProtocolName(const EFI_GUID* Guid, const CHAR16* Name) {
  if (Guid == nullptr || Name == nullptr || *Name == 0) return EFI_INVALID_PARAMETER;
  if (FindKnown(*Guid) != nullptr || FindRegistered([&](const REGISTERED_NAME& R) { return R.Guid == *Guid; })) {
    return EFI_ACCESS_DENIED;
  }
  // The POOL_PTR owns the record until it is linked, so a failed name copy frees it and leaves the
  // list unchanged.
  POOL_PTR<REGISTERED_NAME> Entry(PoolNew<REGISTERED_NAME>());
  if (!Entry) return EFI_OUT_OF_RESOURCES;
  Entry->Name = StrDup(Name);
  if (Entry->Name == nullptr) return EFI_OUT_OF_RESOURCES;
  Entry->Guid = *Guid;
  InsertTailList(Registered(), &Entry.Release()->Link);
  return EFI_SUCCESS;
}

void FreeProtocolNames() {
  LIST_ENTRY* Head = Registered();
  while (!IsListEmpty(Head)) {
    auto* Entry = BASE_CR(Head->ForwardLink, REGISTERED_NAME, Link);
    // Unlinked before it is freed, because the link lies inside the record; the loop then takes
    // the new first entry.
    RemoveEntryList(&Entry->Link);
    FreePool(Entry->Name);
    FreePool(Entry);
  }
  RemoveStringPackages(gPackage);
  gPackage = nullptr;
  // Lets a later ProtocolNamePackage add the package again.
  gPackageTried = false;
}
