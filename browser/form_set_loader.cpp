/*
 * Builds a form set ready for editing from a package list in the HII database. Parse exports the
 * list, parses it and ties the result to its driver; then the stores are read, and last each
 * question that no store gave a value gets the clock or a default. Reopening goes the same way,
 * but carries over the old form set's store bytes and local values before the questions are
 * started. The Loaded flags link these steps: they tell StartValue which values it must leave
 * alone.
 */
#include "browser/form_set_loader.h"

#include "browser/browser_log.h"
#include "browser/defaults.h"
#include "browser/forms/form_set_parser.h"
#include "browser/forms/question_value.h"
#include "browser/storage.h"
#include "platform/hii/best_language.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_string.h"

namespace {

// Handed to ParseFormSet as its callback. It only logs, so an expression that cannot be evaluated
// does not by itself keep the form set from opening.
void ReportUnknownOpcode(UINT8 OpCode, UINTN Offset) {
  LOG_LINE().Text(u"expression opcode ").Hex(OpCode).Text(u" at offset ").Hex(Offset).Text(
      u" is not evaluated: its expression is FALSE");
}

// The language the form set's strings are read and written in: the
// platform's when the list has it, else the list's first.
const CHAR8* ChooseLanguage(FORM_SET* FormSet) {
  auto* Strings = LocateOrNull<EFI_HII_STRING_PROTOCOL>();
  if (Strings == nullptr) return nullptr;
  UINTN Size = 0;
  // A zero-sized query: only EFI_BUFFER_TOO_SMALL means there are languages to fetch, with Size
  // now set to the bytes needed.
  if (Strings->GetLanguages(Strings, FormSet->HiiHandle, nullptr, &Size) != EFI_BUFFER_TOO_SMALL) return nullptr;
  // The added zero byte ends the text even if the protocol filled all of Size.
  POOL_PTR<CHAR8> Languages(static_cast<CHAR8*>(AllocateZeroPool(Size + 1)));
  if (!Languages || EFI_ERROR(Strings->GetLanguages(Strings, FormSet->HiiHandle, Languages.Get(), &Size))) {
    return nullptr;
  }
  POOL_PTR<CHAR8> Best(BestLanguage(Languages.Get(), LANGUAGE_LIST::RFC4646, nullptr));
  if (!Best) return nullptr;
  // Copied with its terminator into the form set's arena, because both pool buffers are freed on
  // return.
  return static_cast<const CHAR8*>(FormSet->Arena.Copy(Best.Get(), AsciiStrLen(Best.Get()) + 1));
}

// HiiHandle must be set first, as ChooseLanguage asks for the languages of that handle. A missing
// driver handle, device path or configuration access is no error: the form set opens without it.
void TieToDriver(FORM_SET* FormSet, EFI_HII_HANDLE Handle) {
  FormSet->HiiHandle = Handle;
  if (auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>()) {
    (void)Database->GetPackageListHandle(Database, Handle, &FormSet->DriverHandle);
  }
  if (FormSet->DriverHandle != nullptr) {
    STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(FormSet->DriverHandle);
    if (!Path.IsError()) FormSet->DevicePath = Path.Value();
    STATUS_OR<EFI_HII_CONFIG_ACCESS_PROTOCOL*> Access =
        HandleProtocolOf<EFI_HII_CONFIG_ACCESS_PROTOCOL>(FormSet->DriverHandle);
    if (!Access.IsError()) FormSet->ConfigAccess = Access.Value();
  }
  FormSet->Language = ChooseLanguage(FormSet);
}

EFI_STATUS Parse(EFI_HII_HANDLE Handle, const EFI_GUID* Guid, FORM_SET** FormSet) {
  UINT8* Bytes = nullptr;
  UINTN Size = 0;
  TRY_STATUS(ExportPackageList(Handle, &Bytes, &Size));
  FORM_SET_FAULT Fault;
  const EFI_STATUS Status = ParseFormSet(Bytes, Size, Guid, ReportUnknownOpcode, FormSet, &Fault);
  if (EFI_ERROR(Status)) {
    // The exported bytes are freed here only when parsing failed; after a success they stay with
    // the form set.
    FreePool(Bytes);
    // Only a malformed list has a fault to describe. Other errors, such as a form set that is not
    // there, go back to the caller unlogged.
    if (Status == EFI_INVALID_PARAMETER) {
      LOG_LINE Line;
      Line.Text(u"form set not shown: ").Text(IfrFaultText(Fault.Fault)).Text(u" at offset ").Hex(Fault.Offset);
      if (Fault.OpCode != 0) Line.Text(u", opcode ").Hex(Fault.OpCode);
    }
    return Status;
  }
  TieToDriver(*FormSet, Handle);
  return EFI_SUCCESS;
}

// Name/value stores are tracked name by name, so one name can be missing while its neighbours are
// loaded; any other store counts as a whole.
bool HasStoredValue(const STATEMENT* Question) {
  if (Question->Storage == nullptr) return false;
  return Question->NameValue != nullptr ? Question->NameValue->Loaded : Question->Storage->Loaded;
}

}  // namespace

void ReadFirmwareClock(STATEMENT* Question) {
  EFI_TIME Now = {};
  // If the clock cannot be read, the edit value stays as it was.
  if (EFI_ERROR(gRT->GetTime(&Now, nullptr))) return;
  UINT8* Edit = EditBytes(Question);
  // Any operand but a date is taken as a time, so callers must pass only date or time questions.
  // Only the fields of the HII record are copied, four bytes for a date and three for a time.
  if (Question->Operand == EFI_IFR_DATE_OP) {
    const EFI_HII_DATE Date = {Now.Year, Now.Month, Now.Day};
    CopyMem(Edit, &Date, sizeof(Date));
  } else {
    const EFI_HII_TIME Time = {Now.Hour, Now.Minute, Now.Second};
    CopyMem(Edit, &Time, sizeof(Time));
  }
}

namespace {

// A question's value when nothing else gave one: the clock, or the default.
void StartValue(FORM_SET* FormSet, STATEMENT* Question) {
  // A stored value wins over clock and default, so this must run after the stores are loaded.
  // Questions without an edit buffer have nothing to fill.
  if (EditBytes(Question) == nullptr || HasStoredValue(Question)) return;
  if (KeepsFirmwareClock(Question)) {
    ReadFirmwareClock(Question);
  } else {
    SetStartingValue(FormSet, Question);
  }
  KeepEdit(Question);
}

// Finds the store in a newly parsed form set's predecessor. Kind and GUID must agree; then
// name/value stores are matched by id and all others by name.
STORAGE* SameStore(FORM_SET* FormSet, const STORAGE* Like) {
  for (LIST_ENTRY* Link : ListLinks(&FormSet->Storages)) {
    STORAGE* Storage = StorageOf(Link);
    if (Storage->Kind != Like->Kind || !(Storage->Guid == Like->Guid)) continue;
    if (Storage->Kind == STORAGE_KIND::NAME_VALUE ? Storage->Id == Like->Id : StrCmp(Storage->Name, Like->Name) == 0) {
      return Storage;
    }
  }
  return nullptr;
}

// Carries one store's bytes from Old into New; false when New's cannot hold them.
bool AdoptStore(FORM_SET* New, STORAGE* Storage, const STORAGE* Old) {
  if (Storage->Kind == STORAGE_KIND::NAME_VALUE) {
    for (LIST_ENTRY* Link : ListLinks(&Storage->Names)) {
      NAME_VALUE* Name = NameValueOf(Link);
      for (LIST_ENTRY* OldLink : ListLinks(&Old->Names)) {
        const NAME_VALUE* Before = NameValueOf(OldLink);
        // A name the old store never loaded is not adopted; its Loaded flag stays unset, so it is
        // not mistaken for a stored value.
        if (Before->NameId != Name->NameId || !Before->Loaded) continue;
        // The narrower width limits the copy: going from 8 bytes to 4 keeps the first 4, and going
        // from 4 to 8 leaves the last 4 as they were.
        const UINTN Width = Before->Width < Name->Width ? Before->Width : Name->Width;
        CopyMem(Name->Edit, Before->Edit, Width);
        CopyMem(Name->Saved, Before->Saved, Width);
        Name->Loaded = TRUE;
        if (Before->Name != nullptr) Name->Name = static_cast<CHAR16*>(New->Arena.Copy(Before->Name, StrSize(Before->Name)));
      }
    }
    Storage->Loaded = Old->Loaded;
    return true;
  }
  // The buffers grow to the old size but never shrink: 64 old bytes replace a 48-byte buffer,
  // while 48 old bytes fill only the start of a 64-byte one. Both allocations are checked before
  // either pointer changes.
  if (Old->BufferSize > Storage->BufferSize) {
    auto* Edit = static_cast<UINT8*>(New->Arena.Allocate(Old->BufferSize));
    auto* Saved = static_cast<UINT8*>(New->Arena.Allocate(Old->BufferSize));
    if (Edit == nullptr || Saved == nullptr) return false;
    Storage->Edit = Edit;
    Storage->Saved = Saved;
    Storage->BufferSize = Old->BufferSize;
  }
  // Edit and Saved are copied separately, so a change the user has not saved yet still differs
  // from its saved value.
  CopyMem(Storage->Edit, Old->Edit, Old->BufferSize);
  CopyMem(Storage->Saved, Old->Saved, Old->BufferSize);
  Storage->Attributes = Old->Attributes;
  Storage->Loaded = Old->Loaded;
  return true;
}

}  // namespace

EFI_STATUS ExportPackageList(EFI_HII_HANDLE Handle, UINT8** Bytes, UINTN* Size) {
  *Bytes = nullptr;
  auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  if (Database == nullptr || Handle == nullptr) return EFI_NOT_FOUND;
  UINTN Needed = 0;
  EFI_STATUS Status = Database->ExportPackageLists(Database, Handle, &Needed, nullptr);
  // The zero-sized query is expected to fail with the size needed. A plain success means there is
  // nothing to export and is turned into EFI_NOT_FOUND.
  if (Status != EFI_BUFFER_TOO_SMALL) return EFI_ERROR(Status) ? Status : EFI_NOT_FOUND;
  POOL_PTR<UINT8> Copy(static_cast<UINT8*>(AllocatePool(Needed)));
  if (!Copy) return EFI_OUT_OF_RESOURCES;
  // Copy still owns the buffer here, so an error frees it; only the Release below passes it to the
  // caller.
  TRY_STATUS(Database->ExportPackageLists(Database, Handle, &Needed,
                                          reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Copy.Get())));
  *Size = Needed;
  *Bytes = Copy.Release();
  return EFI_SUCCESS;
}

EFI_STATUS OpenFormSet(EFI_HII_HANDLE Handle, const EFI_GUID* Guid, FORM_SET** FormSet) {
  TRY_STATUS(Parse(Handle, Guid, FormSet));
  FORM_SET* Opened = *FormSet;
  // Must come before StartValue, which reads the Loaded flags to decide who needs a default.
  const EFI_STATUS Status = LoadStores(Opened);
  if (EFI_ERROR(Status)) {
    FreeFormSet(Opened);
    *FormSet = nullptr;
    return Status;
  }
  ForEachQuestion(Opened, [&](STATEMENT* Question) { StartValue(Opened, Question); });
  return EFI_SUCCESS;
}

EFI_STATUS ReopenFormSet(FORM_SET* Old, FORM_SET** FormSet) {
  TRY_STATUS(Parse(Old->HiiHandle, &Old->Guid, FormSet));
  FORM_SET* New = *FormSet;
  // LoadStore also runs after a successful adoption, to read what the old store did not have. Old
  // is only read, so on failure the caller can go on using it.
  for (LIST_ENTRY* Link : ListLinks(&New->Storages)) {
    STORAGE* Storage = StorageOf(Link);
    const STORAGE* Before = SameStore(Old, Storage);
    // What the old one had is kept; what it lacked (a new store, names a
    // callback added) is read.
    EFI_STATUS Status = Before != nullptr && !AdoptStore(New, Storage, Before) ? EFI_OUT_OF_RESOURCES
                                                                               : LoadStore(New, Storage);
    if (EFI_ERROR(Status)) {
      FreeFormSet(New);
      *FormSet = nullptr;
      return Status;
    }
  }
  New->ReconnectPending = Old->ReconnectPending;
  ForEachQuestion(New, [&](STATEMENT* Question) {
    STATEMENT* Before = FindQuestion(Old, Question->QuestionId);
    if (Before != nullptr && Before->Operand == Question->Operand) Question->ValueString = Before->ValueString;
    // Questions without a store hold their value in the local buffers. These are carried over only
    // at equal width, where the bytes fit exactly.
    if (Before != nullptr && Question->Storage == nullptr && Before->Storage == nullptr && Before->Width == Question->Width &&
        Question->Width != 0) {
      CopyMem(Question->LocalEdit, Before->LocalEdit, Question->Width);
      CopyMem(Question->LocalSaved, Before->LocalSaved, Question->Width);
      return;
    }
    // Does nothing for a question whose adopted store is loaded, so the user's edit is not
    // overwritten by a default.
    StartValue(New, Question);
  });
  return EFI_SUCCESS;
}
