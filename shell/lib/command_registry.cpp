/*
 * Keeps the built-in commands and aliases in two name-sorted circular lists, with the profile
 * names joined in one string. Registration copies the names into pool memory and links an entry
 * only once nothing more can fail, so a failed call leaves the lists as they were. Look-ups of
 * commands go through an array of pointers built from the command list on demand, and fall back to
 * walking the list when that array cannot be allocated. A stale flag ties the two together:
 * registering sets it, the next look-up rebuilds. All state is global, and FreeCommandRegistry
 * releases it.
 */
#include "shell/lib/command_registry.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/lib/name_compare.h"

namespace {

// Each head starts out linked to itself, which is what an empty circular list looks like, so
// walking or freeing the lists works even before InitializeCommandRegistry has run.
constinit LIST_ENTRY gCommandList = {&gCommandList, &gCommandList};
constinit LIST_ENTRY gAliasList = {&gAliasList, &gAliasList};
constinit CHAR16* gProfileString = nullptr;
// The commands of the list in the same order, as an array for searching by
// halves: a command line looks its command up more than once, and the list
// holds every built-in command. Made again on the first look-up after a
// registration.
constinit SHELL_COMMAND_ENTRY** gCommandIndex = nullptr;
// The number of slots filled, which is one less than the number allocated.
constinit UINTN gCommandIndexCount = 0;
constinit BOOLEAN gCommandIndexStale = TRUE;

// Valid only for a link embedded in an entry. The list head is not inside one, so every walk
// compares with the head before converting.
SHELL_COMMAND_ENTRY* CommandOf(LIST_ENTRY* Link) { return BASE_CR(Link, SHELL_COMMAND_ENTRY, Link); }
SHELL_ALIAS_REGISTRATION* AliasOf(LIST_ENTRY* Link) { return BASE_CR(Link, SHELL_ALIAS_REGISTRATION, Link); }

// The profile string grows as ";A;B;": a new name is appended unless it
// already occurs in it. Growth failure leaves the old string.
EFI_STATUS AddProfile(const CHAR16* ProfileName) {
  if (ProfileName == nullptr || ProfileName[0] == 0) return EFI_SUCCESS;
  if (gProfileString != nullptr && StrStr(gProfileString, ProfileName) != nullptr) return EFI_SUCCESS;
  STRING_BUILDER Profiles;
  // With no string yet, adding "A" copies the lone ";" and gives ";A;"; adding "B" then copies
  // that and gives ";A;B;".
  if (!Profiles.TryAppend(gProfileString != nullptr ? gProfileString : u";") || !Profiles.TryAppend(ProfileName) ||
      !Profiles.TryAppendChar(u';')) {
    return EFI_OUT_OF_RESOURCES;
  }
  // The old string was a source for the new one and is the fallback on failure, so it is freed
  // only after every append has succeeded.
  FreePool(gProfileString);
  gProfileString = Profiles.Release();
  return EFI_SUCCESS;
}

void DropCommandIndex() {
  FreePool(gCommandIndex);
  gCommandIndex = nullptr;
  gCommandIndexCount = 0;
  gCommandIndexStale = TRUE;
}

// FALSE when there is no memory for it; the list is searched instead.
BOOLEAN RefreshCommandIndex() {
  // The flag is cleared only after the array has been filled. When the allocation below fails it
  // stays TRUE, so the next look-up tries again.
  if (!gCommandIndexStale) return gCommandIndex != nullptr;
  DropCommandIndex();
  UINTN Count = 0;
  for (LIST_ENTRY* Link = gCommandList.ForwardLink; Link != &gCommandList; Link = Link->ForwardLink) ++Count;
  // The extra slot keeps the request above zero for an empty list, so nullptr here can be read as
  // out of memory.
  gCommandIndex = AllocateArray<SHELL_COMMAND_ENTRY*>(Count + 1).Release();
  if (gCommandIndex == nullptr) return FALSE;
  for (LIST_ENTRY* Link = gCommandList.ForwardLink; Link != &gCommandList; Link = Link->ForwardLink) {
    gCommandIndex[gCommandIndexCount++] = CommandOf(Link);
  }
  gCommandIndexStale = FALSE;
  return TRUE;
}

}  // namespace

// Forgets the lists, the string and the index without freeing them. Call it before the first
// registration or after FreeCommandRegistry; on a filled registry it would leak every entry.
void InitializeCommandRegistry() {
  InitializeListHead(&gCommandList);
  InitializeListHead(&gAliasList);
  gProfileString = nullptr;
  gCommandIndex = nullptr;
  gCommandIndexCount = 0;
  gCommandIndexStale = TRUE;
}

EFI_STATUS RegisterCommand(const CHAR16* Name, SHELL_COMMAND_HANDLER Handler, SHELL_GET_MAN_FILE_NAME HelpFileName,
                           UINT32 /*MinimumLevel*/, const CHAR16* ProfileName, BOOLEAN CanAffectLastError,
                           EFI_HII_HANDLE HiiHandle, EFI_STRING_ID HelpStringId, SHELL_COMMAND_ENTRY** Registered) {
  if (Registered != nullptr) *Registered = nullptr;
  // Dynamic commands count too, so a name that an installed protocol already offers is not
  // registered as a built-in, and the caller sees success with no entry.
  if (IsCommandRegistered(Name)) return EFI_SUCCESS;
  auto* Entry = PoolNew<SHELL_COMMAND_ENTRY>();
  if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
  Entry->CommandName = StrDup(Name);
  // AddProfile comes last among the steps that can fail: once it has succeeded the entry is
  // certain to be linked, and when it fails the profile string is unchanged.
  if (Entry->CommandName == nullptr || EFI_ERROR(AddProfile(ProfileName))) {
    FreePool(Entry->CommandName);
    FreePool(Entry);
    return EFI_OUT_OF_RESOURCES;
  }
  Entry->HelpFileName = HelpFileName;
  Entry->Handler = Handler;
  Entry->CanAffectLastError = CanAffectLastError;
  Entry->HiiHandle = HiiHandle;
  Entry->HelpStringId = HelpStringId;
  // The old array lacks the new entry. It stays allocated until the next look-up replaces it.
  gCommandIndexStale = TRUE;
  // FindCommand's search by halves relies on this order, so both must use CompareNames.
  InsertSorted(&gCommandList, &Entry->Link, [](LIST_ENTRY* New, LIST_ENTRY* Old) {
    return CompareNames(CommandOf(New)->CommandName, CommandOf(Old)->CommandName) <= 0;
  });
  if (Registered != nullptr) *Registered = Entry;
  return EFI_SUCCESS;
}

// Names are not checked for duplicates: registering the same alias twice gives two entries.
EFI_STATUS RegisterBuiltInAlias(const CHAR16* CommandText, const CHAR16* AliasName) {
  auto* Entry = PoolNew<SHELL_ALIAS_REGISTRATION>();
  if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
  Entry->CommandText = StrDup(CommandText);
  Entry->AliasName = StrDup(AliasName);
  if (Entry->CommandText == nullptr || Entry->AliasName == nullptr) {
    FreePool(Entry->CommandText);
    FreePool(Entry->AliasName);
    FreePool(Entry);
    return EFI_OUT_OF_RESOURCES;
  }
  InsertSorted(&gAliasList, &Entry->Link, [](LIST_ENTRY* New, LIST_ENTRY* Old) {
    return CompareNames(AliasOf(New)->AliasName, AliasOf(Old)->AliasName) <= 0;
  });
  return EFI_SUCCESS;
}

// The result points into the registry itself, so the caller must not free it, and it is valid
// until FreeCommandRegistry.
SHELL_COMMAND_ENTRY* FindCommand(const CHAR16* Name) {
  if (!RefreshCommandIndex()) {
    for (LIST_ENTRY* Link = gCommandList.ForwardLink; Link != &gCommandList; Link = Link->ForwardLink) {
      if (NamesEqual(CommandOf(Link)->CommandName, Name)) return CommandOf(Link);
    }
    return nullptr;
  }
  // The list is sorted by the same comparison.
  UINTN Low = 0;
  UINTN High = gCommandIndexCount;
  while (Low < High) {
    // High is exclusive. With five commands Low 0 and High 5 give Middle 2; if that name sorts
    // before Name, Low becomes 3 and Middle 4; if that one sorts after, High becomes 4 and Middle
    // 3.
    const UINTN Middle = Low + (High - Low) / 2;
    const INTN Order = CompareNames(gCommandIndex[Middle]->CommandName, Name);
    if (Order == 0) return gCommandIndex[Middle];
    if (Order < 0) {
      Low = Middle + 1;
    } else {
      High = Middle;
    }
  }
  return nullptr;
}

// Asks the firmware afresh on each call, so commands installed or removed meanwhile are seen. The
// protocol returned belongs to its driver and is not the caller's to free.
EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* FindDynamicCommand(const CHAR16* Name) {
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(
          gBS->LocateHandleBuffer(ByProtocol, &EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL::GUID, nullptr, &Count, &Handles))) {
    return nullptr;
  }
  POOL_PTR<EFI_HANDLE> Owner(Handles);
  for (UINTN I = 0; I < Count; ++I) {
    VOID* Interface = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[I], &EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL::GUID, &Interface))) continue;
    auto* Command = static_cast<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL*>(Interface);
    if (Command->CommandName != nullptr && NamesEqual(Command->CommandName, Name)) return Command;
  }
  return nullptr;
}

BOOLEAN IsCommandRegistered(const CHAR16* Name) {
  // The built-ins come first, so the search over firmware handles runs only for names they lack.
  return FindCommand(Name) != nullptr || FindDynamicCommand(Name) != nullptr;
}

// Either side of an alias matches: for a pair such as "cd .." and "cd..", both texts give TRUE.
BOOLEAN IsOnBuiltInAliasList(const CHAR16* Name) {
  for (LIST_ENTRY* Link = gAliasList.ForwardLink; Link != &gAliasList; Link = Link->ForwardLink) {
    if (NamesEqual(AliasOf(Link)->CommandText, Name) || NamesEqual(AliasOf(Link)->AliasName, Name)) return TRUE;
  }
  return FALSE;
}

const LIST_ENTRY* GetCommandList() { return &gCommandList; }
const LIST_ENTRY* GetBuiltInAliasList() { return &gAliasList; }
const CHAR16* GetProfileString() { return gProfileString; }

void FreeCommandRegistry() {
  // The index holds pointers to the entries freed below, so it goes first. Afterwards the lists
  // are empty and the index is marked stale, so the registry can be filled again.
  DropCommandIndex();
  while (!IsListEmpty(&gCommandList)) {
    SHELL_COMMAND_ENTRY* Entry = CommandOf(gCommandList.ForwardLink);
    RemoveEntryList(&Entry->Link);
    FreePool(Entry->CommandName);
    FreePool(Entry);
  }
  while (!IsListEmpty(&gAliasList)) {
    SHELL_ALIAS_REGISTRATION* Entry = AliasOf(gAliasList.ForwardLink);
    RemoveEntryList(&Entry->Link);
    FreePool(Entry->CommandText);
    FreePool(Entry->AliasName);
    FreePool(Entry);
  }
  FreePool(gProfileString);
  gProfileString = nullptr;
}
