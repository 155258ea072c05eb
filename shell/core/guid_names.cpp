#include "shell/core/guid_names.h"

#include "platform/runtime/list.h"
#include "platform/runtime/str16.h"
#include "shell/core/buffers_to_free.h"
#include "shell/lib/name_compare.h"

namespace {

struct GUID_NAME_ENTRY {
  LIST_ENTRY Link;
  EFI_GUID Guid;
  CHAR16* Name;  // owned
};

// Zero until first use: there are no constructors to set up a list head.
constinit LIST_ENTRY gGuidNames = {nullptr, nullptr};
constinit KNOWN_GUID_NAME_LOOKUP gKnownNameOf = nullptr;
constinit KNOWN_GUID_LOOKUP gKnownGuidOf = nullptr;

LIST_ENTRY* GuidNames() {
  if (gGuidNames.ForwardLink == nullptr) InitializeListHead(&gGuidNames);
  return &gGuidNames;
}

const CHAR16* FindName(const EFI_GUID* Guid) {
  if (gKnownNameOf != nullptr) {
    if (const CHAR16* Known = gKnownNameOf(Guid)) return Known;
  }
  LIST_ENTRY* Head = GuidNames();
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    const GUID_NAME_ENTRY* Entry = BASE_CR(Link, GUID_NAME_ENTRY, Link);
    if (Entry->Guid == *Guid) return Entry->Name;
  }
  return nullptr;
}

}  // namespace

EFI_STATUS EFIAPI ShellRegisterGuidName(const EFI_GUID* Guid, const CHAR16* GuidName) {
  if (Guid == nullptr || GuidName == nullptr || *GuidName == 0) return EFI_INVALID_PARAMETER;
  if (FindName(Guid) != nullptr) return EFI_ACCESS_DENIED;
  auto* Entry = static_cast<GUID_NAME_ENTRY*>(AllocateZeroPool(sizeof(GUID_NAME_ENTRY)));
  if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
  Entry->Name = StrDup(GuidName);
  if (Entry->Name == nullptr) {
    FreePool(Entry);
    return EFI_OUT_OF_RESOURCES;
  }
  Entry->Guid = *Guid;
  InsertTailList(GuidNames(), &Entry->Link);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShellGetGuidName(const EFI_GUID* Guid, const CHAR16** GuidName) {
  if (Guid == nullptr || GuidName == nullptr) return EFI_INVALID_PARAMETER;
  *GuidName = nullptr;
  const CHAR16* Name = FindName(Guid);
  if (Name == nullptr || *Name == 0) return EFI_NOT_FOUND;
  // A copy, so that a name unregistered later cannot leave the caller dangling.
  *GuidName = RecordBufferToFree(StrDup(Name));
  return *GuidName == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShellGetGuidFromName(const CHAR16* GuidName, EFI_GUID* Guid) {
  if (GuidName == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  if (gKnownGuidOf != nullptr) {
    if (const EFI_GUID* Known = gKnownGuidOf(GuidName)) {
      *Guid = *Known;
      return EFI_SUCCESS;
    }
  }
  LIST_ENTRY* Head = GuidNames();
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    const GUID_NAME_ENTRY* Entry = BASE_CR(Link, GUID_NAME_ENTRY, Link);
    if (NamesEqual(Entry->Name, GuidName)) {
      *Guid = Entry->Guid;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

void SetKnownGuidNames(KNOWN_GUID_NAME_LOOKUP NameOf, KNOWN_GUID_LOOKUP GuidOf) {
  gKnownNameOf = NameOf;
  gKnownGuidOf = GuidOf;
}

void FreeGuidNames() {
  LIST_ENTRY* Head = GuidNames();
  while (!IsListEmpty(Head)) {
    auto* Entry = BASE_CR(Head->ForwardLink, GUID_NAME_ENTRY, Link);
    RemoveEntryList(&Entry->Link);
    FreePool(Entry->Name);
    FreePool(Entry);
  }
}
