/*
 * Keeps a script's substitutions as a linked list searched from the front by exact pattern.
 * Setting goes through the same lookup as removing, so a pattern has at most one entry, and
 * entries own both of their strings.
 */
#include "shell/lib/script_substitution.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

void FreeSubstitution(SCRIPT_SUBSTITUTION* Entry) {
  RemoveEntryList(&Entry->Link);
  FreePool(Entry->Pattern);
  FreePool(Entry->Replacement);
  FreePool(Entry);
}

}  // namespace

SCRIPT_SUBSTITUTION* FindScriptSubstitution(SHELL_SCRIPT_FILE* Script, const CHAR16* Pattern) {
  for (LIST_ENTRY* Link = Script->Substitutions.ForwardLink; Link != &Script->Substitutions; Link = Link->ForwardLink) {
    auto* Entry = BASE_CR(Link, SCRIPT_SUBSTITUTION, Link);
    if (StrCmp(Entry->Pattern, Pattern) == 0) return Entry;
  }
  return nullptr;
}

EFI_STATUS SetScriptSubstitution(SHELL_SCRIPT_FILE* Script, const CHAR16* Pattern, const CHAR16* Replacement) {
  // Copied before anything is freed or changed: a failure leaves the old value in place, and
  // Replacement may even point into the entry's present text.
  CHAR16* Value = StrDup(Replacement);
  if (Value == nullptr) return EFI_OUT_OF_RESOURCES;
  if (SCRIPT_SUBSTITUTION* Entry = FindScriptSubstitution(Script, Pattern)) {
    FreePool(Entry->Replacement);
    // The entry keeps its Pattern and its place in the list; only pointers to the old replacement
    // text become stale.
    Entry->Replacement = Value;
    return EFI_SUCCESS;
  }
  auto* Entry = PoolNew<SCRIPT_SUBSTITUTION>();
  CHAR16* Name = StrDup(Pattern);
  // Both allocations are tried before this one test, so a single cleanup serves whichever failed,
  // and the list is touched only once all three blocks exist.
  if (Entry == nullptr || Name == nullptr) {
    FreePool(Entry);
    FreePool(Name);
    FreePool(Value);
    return EFI_OUT_OF_RESOURCES;
  }
  Entry->Pattern = Name;
  Entry->Replacement = Value;
  InsertTailList(&Script->Substitutions, &Entry->Link);
  return EFI_SUCCESS;
}

void RemoveScriptSubstitution(SHELL_SCRIPT_FILE* Script, const CHAR16* Pattern) {
  if (SCRIPT_SUBSTITUTION* Entry = FindScriptSubstitution(Script, Pattern)) FreeSubstitution(Entry);
}

void FreeScriptSubstitutions(SHELL_SCRIPT_FILE* Script) {
  while (!IsListEmpty(&Script->Substitutions)) {
    FreeSubstitution(BASE_CR(Script->Substitutions.ForwardLink, SCRIPT_SUBSTITUTION, Link));
  }
}
