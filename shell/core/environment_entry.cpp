/*
 * Creates, frees and finds the entries that the environment's mirror and its temporary lists are
 * made of.
 */
#include "shell/core/environment_entry.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

ENV_VAR_ENTRY* NewEnvEntry(const CHAR16* Name, const CHAR16* Value, UINT32 Attributes) {
  auto* Entry = PoolNew<ENV_VAR_ENTRY>();
  if (Entry == nullptr) return nullptr;
  InitializeListHead(&Entry->Link);
  Entry->Name = StrDup(Name);
  Entry->Value = StrDup(Value);
  Entry->Attributes = Attributes;
  // Checked only after both copies were tried and the fields set, because FreeEnvEntry reads both
  // string pointers.
  if (Entry->Name == nullptr || Entry->Value == nullptr) {
    FreeEnvEntry(Entry);
    return nullptr;
  }
  return Entry;
}

void FreeEnvEntry(ENV_VAR_ENTRY* Entry) {
  if (Entry == nullptr) return;
  FreePool(Entry->Name);
  FreePool(Entry->Value);
  FreePool(Entry);
}

ENV_VAR_ENTRY* FindEnvEntry(const LIST_ENTRY* Head, const CHAR16* Name) {
  for (const LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    // The entry found still belongs to its list; the caller must not free it while it is linked.
    if (StrCmp(EnvEntryOf(Link)->Name, Name) == 0) return EnvEntryOf(Link);
  }
  return nullptr;
}
