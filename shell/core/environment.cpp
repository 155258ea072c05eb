/*
 * Keeps shell variables in the UEFI variable store and a copy of them in gEnvironmentList, so that
 * lookups of known names stay in memory. InitializeEnvironment loads that mirror at start-up.
 * SetEnvInternal changes the store first and the mirror only after that succeeded; GetEnvEx reads
 * the mirror and turns to the store for a missing name. Changes to the whole set go through
 * ReplaceEnvironment, which rewrites the store and reloads the mirror.
 */
#include "shell/core/environment.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "shell/core/core_state.h"
#include "shell/core/environment_entry.h"
#include "shell/core/variable_replace.h"
#include "shell/core/variable_text.h"

namespace {

// An empty list head points to itself, so the mirror can be searched even before it is loaded.
constinit LIST_ENTRY gEnvironmentList = {&gEnvironmentList, &gEnvironmentList};

// The terminator is not stored: "abc" is written as 6 bytes.
EFI_STATUS WriteValue(const CHAR16* Name, const CHAR16* Value, UINT32 Attributes) {
  return gRT->SetVariable(Name, &SHELL_VARIABLE_GUID, Attributes, StrLen(Value) * sizeof(CHAR16), Value);
}

EFI_STATUS DeleteValue(const CHAR16* Name) { return gRT->SetVariable(Name, &SHELL_VARIABLE_GUID, 0, 0, nullptr); }

// The new list is loaded in full before the old one is freed, so a failed load keeps the mirror. A
// successful one frees every old entry: pointers into the mirror do not outlive it.
EFI_STATUS ReloadMirror() {
  LIST_ENTRY Fresh;
  InitializeListHead(&Fresh);
  TRY_STATUS(LoadEnvironmentList(&Fresh));
  FreeEnvironmentList(&gEnvironmentList);
  MoveList(&Fresh, &gEnvironmentList);
  return EFI_SUCCESS;
}

CHAR16* NameList() {
  // Starts with two characters so that even an empty mirror gives a list ended by NULs. For "cwd"
  // and "path" the size is 4 + 8 + 10 = 22 bytes; the zeroed pool supplies the NUL after the last
  // name.
  UINTN Size = 2 * sizeof(CHAR16);
  for (const LIST_ENTRY* Link = gEnvironmentList.ForwardLink; Link != &gEnvironmentList; Link = Link->ForwardLink) {
    Size += StrSize(EnvEntryOf(Link)->Name);
  }
  auto* Names = static_cast<CHAR16*>(AllocateZeroPool(Size));
  if (Names == nullptr) return nullptr;
  CHAR16* Out = Names;
  for (const LIST_ENTRY* Link = gEnvironmentList.ForwardLink; Link != &gEnvironmentList; Link = Link->ForwardLink) {
    const UINTN NameSize = StrSize(EnvEntryOf(Link)->Name);
    CopyMem(Out, EnvEntryOf(Link)->Name, NameSize);
    Out += NameSize / sizeof(CHAR16);
  }
  return Names;
}

}  // namespace

// The names the shell itself keeps current; SetEnv may not change them.
BOOLEAN IsProtectedName(const CHAR16* Name) {
  static constexpr const CHAR16* PROTECTED_NAMES[] = {
      u"cwd", u"lasterror", u"profiles", u"uefishellsupport", u"uefishellversion", u"uefiversion"};
  for (const CHAR16* Protected : PROTECTED_NAMES) {
    if (StrCmp(Name, Protected) == 0) return TRUE;
  }
  // "-nonest" hands the choice of nesting to the user.
  return StrCmp(Name, u"nonesting") == 0 && !HasStartOption(gShellCore.StartOptions, START_OPTION_NO_NEST);
}

const LIST_ENTRY* GetEnvironmentList() { return &gEnvironmentList; }

EFI_STATUS InitializeEnvironment() { return ReloadMirror(); }

void FreeEnvironment() { FreeEnvironmentList(&gEnvironmentList); }

CHAR16* GetEnvEx(const CHAR16* Name, UINT32* Attributes) {
  if (Name == nullptr) return NameList();
  // Attributes is written only when the variable was found, here or in the store.
  const ENV_VAR_ENTRY* Entry = FindEnvEntry(&gEnvironmentList, Name);
  if (Entry != nullptr) {
    if (Attributes != nullptr) *Attributes = Entry->Attributes;
    return StrDup(Entry->Value);
  }
  CHAR16* Value = nullptr;
  UINT32 Found = 0;
  if (EFI_ERROR(ReadVariableText(Name, &SHELL_VARIABLE_GUID, &Value, &Found))) return nullptr;
  // Another agent wrote the store behind the mirror's back; a failed reload
  // leaves the old mirror, and the value read is still the right answer.
  (void)ReloadMirror();
  if (Attributes != nullptr) *Attributes = Found;
  return Value;
}

EFI_STATUS SetEnv(const CHAR16* Name, const CHAR16* Value, BOOLEAN Volatile) {
  if (Name == nullptr || Name[0] == 0 || IsProtectedName(Name)) return EFI_INVALID_PARAMETER;
  return SetEnvInternal(Name, Value, Volatile);
}

EFI_STATUS SetEnvInternal(const CHAR16* Name, const CHAR16* Value, BOOLEAN Volatile) {
  if (Name == nullptr || Name[0] == 0) return EFI_INVALID_PARAMETER;
  ENV_VAR_ENTRY* Entry = FindEnvEntry(&gEnvironmentList, Name);
  if (Value == nullptr || Value[0] == 0) {
    // The store goes first: if the delete fails, the mirror entry stays.
    TRY_STATUS(DeleteValue(Name));
    if (Entry != nullptr) {
      RemoveEntryList(&Entry->Link);
      FreeEnvEntry(Entry);
    }
    return EFI_SUCCESS;
  }

  // Everything the mirror needs is allocated before the store changes, so an
  // allocation failure changes nothing.
  const UINT32 Attributes = ShellVariableAttributes(Volatile);
  POOL_PTR<CHAR16> NewValue(StrDup(Value));
  if (!NewValue) return EFI_OUT_OF_RESOURCES;
  ENV_VAR_ENTRY* NewEntry = nullptr;
  if (Entry == nullptr) {
    NewEntry = NewEnvEntry(Name, Value, Attributes);
    if (NewEntry == nullptr) return EFI_OUT_OF_RESOURCES;
  }
  const EFI_STATUS Status =
      ReplaceVariable(Name, &SHELL_VARIABLE_GUID, Attributes, StrLen(Value) * sizeof(CHAR16), Value);
  if (EFI_ERROR(Status)) {
    // NewEntry is null when the name was already mirrored, which FreeEnvEntry accepts.
    FreeEnvEntry(NewEntry);
    return Status;
  }
  if (NewEntry != nullptr) {
    InsertTailList(&gEnvironmentList, &NewEntry->Link);
  } else {
    FreePool(Entry->Value);
    // Release takes the copy out of NewValue, which would otherwise free it on return. The entry
    // itself stays in place, so the order of the mirror is kept.
    Entry->Value = NewValue.Release();
    Entry->Attributes = Attributes;
  }
  return EFI_SUCCESS;
}

EFI_STATUS LoadEnvironmentList(LIST_ENTRY* Head) {
  // Head is overwritten, not emptied: entries still linked to it would be lost. After a failure it
  // is an empty list.
  InitializeListHead(Head);
  VARIABLE_NAME_CURSOR Cursor;
  for (;;) {
    EFI_STATUS Status = Cursor.Next();
    if (Status == EFI_NOT_FOUND) return EFI_SUCCESS;
    if (!EFI_ERROR(Status) && *Cursor.Guid() == SHELL_VARIABLE_GUID) {
      CHAR16* Value = nullptr;
      UINT32 Attributes = 0;
      Status = ReadVariableText(Cursor.Name(), &SHELL_VARIABLE_GUID, &Value, &Attributes);
      POOL_PTR<CHAR16> Owned(Value);
      if (!EFI_ERROR(Status)) {
        ENV_VAR_ENTRY* Entry = NewEnvEntry(Cursor.Name(), Value, Attributes);
        if (Entry == nullptr) {
          Status = EFI_OUT_OF_RESOURCES;
        } else {
          InsertTailList(Head, &Entry->Link);
        }
      }
    }
    if (EFI_ERROR(Status)) {
      FreeEnvironmentList(Head);
      return Status;
    }
  }
}

void FreeEnvironmentList(LIST_ENTRY* Head) {
  while (!IsListEmpty(Head)) {
    ENV_VAR_ENTRY* Entry = EnvEntryOf(Head->ForwardLink);
    RemoveEntryList(&Entry->Link);
    FreeEnvEntry(Entry);
  }
}

// Takes over List and empties it whatever happens. After a failed delete or write it goes on with
// the rest and returns the first error; if the current variables cannot be read, the store is not
// changed.
EFI_STATUS ReplaceEnvironment(LIST_ENTRY* List) {
  LIST_ENTRY Current;
  EFI_STATUS Status = LoadEnvironmentList(&Current);
  if (!EFI_ERROR(Status)) {
    for (LIST_ENTRY* Link = Current.ForwardLink; Link != &Current; Link = Link->ForwardLink) {
      const ENV_VAR_ENTRY* Old = EnvEntryOf(Link);
      if ((Old->Attributes & EFI_VARIABLE_NON_VOLATILE) != 0) continue;
      const EFI_STATUS DeleteStatus = DeleteValue(Old->Name);
      if (EFI_ERROR(DeleteStatus) && !EFI_ERROR(Status)) Status = DeleteStatus;
    }
    for (LIST_ENTRY* Link = List->ForwardLink; Link != List; Link = Link->ForwardLink) {
      const ENV_VAR_ENTRY* New = EnvEntryOf(Link);
      const ENV_VAR_ENTRY* Old = FindEnvEntry(&Current, New->Name);
      UINT32 Attributes = New->Attributes;
      // UEFI refuses to rewrite a variable with other attributes. A name stored with 3
      // (non-volatile) was not deleted above, so a list entry with 2 is written with 3.
      if (Old != nullptr && (Old->Attributes & EFI_VARIABLE_NON_VOLATILE) != 0) Attributes = Old->Attributes;
      const EFI_STATUS WriteStatus = WriteValue(New->Name, New->Value, Attributes);
      if (EFI_ERROR(WriteStatus) && !EFI_ERROR(Status)) Status = WriteStatus;
    }
    FreeEnvironmentList(&Current);
  }
  FreeEnvironmentList(List);
  // Reloads after errors too, since the store may be half changed and the mirror has to follow it.
  const EFI_STATUS ReloadStatus = ReloadMirror();
  return EFI_ERROR(Status) ? Status : ReloadStatus;
}

EFI_STATUS ApplyEnvironmentBlock(const CHAR16* const* Block) {
  if (Block == nullptr) return EFI_INVALID_PARAMETER;
  // The whole block is parsed into List before the store is touched, so one bad item changes
  // nothing.
  LIST_ENTRY List;
  InitializeListHead(&List);
  for (const CHAR16* const* Item = Block; *Item != nullptr; ++Item) {
    const CHAR16* Equals = StrChr(*Item, u'=');
    ENV_VAR_ENTRY* Entry = nullptr;
    EFI_STATUS Status = EFI_INVALID_PARAMETER;
    // The name ends at the first "=" and may not be empty: "path=a=b" gives "path" and "a=b",
    // while "=x" makes the whole block fail.
    if (Equals != nullptr && Equals != *Item) {
      POOL_PTR<CHAR16> Name(StrnDup(*Item, static_cast<UINTN>(Equals - *Item)));
      Entry = Name ? NewEnvEntry(Name.Get(), Equals + 1, EFI_VARIABLE_BOOTSERVICE_ACCESS) : nullptr;
      Status = Entry != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
    }
    if (EFI_ERROR(Status)) {
      FreeEnvironmentList(&List);
      return Status;
    }
    InsertTailList(&List, &Entry->Link);
  }
  return ReplaceEnvironment(&List);
}
