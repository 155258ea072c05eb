/*
 * Stores, looks up, lists and deletes aliases directly in the UEFI variable store, with no cached
 * copy to keep in step. SetAlias applies the refusals and then hands over to SetAliasInternal,
 * which does the writing. Both the read and the write path fold the name through LowerCaseCopy, so
 * they must keep using the same folding to find each other's variables.
 */
#include "shell/core/alias_store.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "shell/core/variable_replace.h"
#include "shell/core/variable_text.h"
#include "shell/lib/command_registry.h"

namespace {

CHAR16* LowerCaseCopy(const CHAR16* Name) {
  CHAR16* Copy = StrDup(Name);
  if (Copy == nullptr) return nullptr;
  for (CHAR16* Char = Copy; *Char != 0; ++Char) {
    if (*Char >= u'A' && *Char <= u'Z') *Char = static_cast<CHAR16>(*Char - u'A' + u'a');
  }
  return Copy;
}

// Walks the whole variable store and keeps the names under the alias GUID. A failure part way
// gives nullptr rather than a shortened list; aliases md and rd give "md;rd;".
CHAR16* AliasNameList() {
  STRING_BUILDER Names;
  VARIABLE_NAME_CURSOR Cursor;
  for (;;) {
    const EFI_STATUS Status = Cursor.Next();
    if (Status == EFI_NOT_FOUND) break;
    if (EFI_ERROR(Status)) return nullptr;
    if (*Cursor.Guid() != SHELL_ALIAS_VARIABLE_GUID) continue;
    if (!Names.TryAppend(Cursor.Name()) || !Names.TryAppendChar(u';')) return nullptr;
  }
  // An empty store still answers with a string, not with "none".
  return Names.Length() == 0 ? StrDup(u"") : Names.Release();
}

}  // namespace

CHAR16* GetAlias(const CHAR16* Name, BOOLEAN* Volatile) {
  if (Name == nullptr) return AliasNameList();
  POOL_PTR<CHAR16> VariableName(LowerCaseCopy(Name));
  if (!VariableName) return nullptr;
  CHAR16* Value = nullptr;
  UINT32 Attributes = 0;
  if (EFI_ERROR(ReadVariableText(VariableName.Get(), &SHELL_ALIAS_VARIABLE_GUID, &Value, &Attributes))) return nullptr;
  if (Volatile != nullptr) *Volatile = (Attributes & EFI_VARIABLE_NON_VOLATILE) == 0;
  return Value;
}

EFI_STATUS SetAlias(const CHAR16* CommandText, const CHAR16* AliasName, BOOLEAN Replace, BOOLEAN Volatile) {
  // For a deletion AliasName is null and CommandText holds the alias, so that is the name to test.
  if (IsOnBuiltInAliasList(AliasName != nullptr ? AliasName : CommandText)) return EFI_ACCESS_DENIED;
  if (CommandText == nullptr || CommandText[0] == 0) return EFI_INVALID_PARAMETER;
  // Only a new definition can collide with an existing alias; a deletion names
  // the alias it removes.
  if (AliasName != nullptr && !Replace) {
    POOL_PTR<CHAR16> Existing(GetAlias(AliasName, nullptr));
    if (Existing) return EFI_ACCESS_DENIED;
  }
  return SetAliasInternal(CommandText, AliasName, Volatile);
}

EFI_STATUS SetAliasInternal(const CHAR16* CommandText, const CHAR16* AliasName, BOOLEAN Volatile) {
  if (CommandText == nullptr) return EFI_INVALID_PARAMETER;
  POOL_PTR<CHAR16> VariableName(LowerCaseCopy(AliasName != nullptr ? AliasName : CommandText));
  if (!VariableName) return EFI_OUT_OF_RESOURCES;
  // Zero attributes and zero size make SetVariable delete the variable.
  if (AliasName == nullptr) return gRT->SetVariable(VariableName.Get(), &SHELL_ALIAS_VARIABLE_GUID, 0, 0, nullptr);
  return ReplaceVariable(VariableName.Get(), &SHELL_ALIAS_VARIABLE_GUID, ShellVariableAttributes(Volatile),
                         StrSize(CommandText), CommandText);
}
