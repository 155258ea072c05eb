/*
 * Moves question values between a form set's stores and the places that keep them: drivers reached
 * through the HII config routing protocol, EFI variables and the firmware clock. Loading fills a
 * store's Edit bytes and copies them to Saved; submitting writes the edits of the questions in a
 * scope and calls KeepEdit on them only after the write succeeded. Buffer and name/value stores
 * travel as config text, variable stores go straight to the runtime services. Loading has to come
 * before submitting, because a variable is rebuilt from its Saved bytes. The callback functions
 * work on the Edit bytes as text, so what they write still has to be submitted.
 */
#include "browser/storage.h"

#include "browser/forms/question_value.h"
#include "browser/hii/config_routing.h"
#include "browser/hii/config_text.h"
#include "browser/forms/package_text.h"
#include "platform/runtime/protocol_lookup.h"

namespace {

// "GUID=...&NAME=...&PATH=..." of a buffer or name/value store.
bool AppendHeader(STRING_BUILDER& Text, const FORM_SET* FormSet, const STORAGE* Storage) {
  return AppendConfigHeader(Text, Storage->Guid, Storage->Kind == STORAGE_KIND::NAME_VALUE ? u"" : Storage->Name,
                            FormSet->DevicePath);
}

EFI_HII_CONFIG_ROUTING_PROTOCOL* Routing() { return LocateOrNull<EFI_HII_CONFIG_ROUTING_PROTOCOL>(); }

// The driver's answer to Request, or nullptr.
CHAR16* Extract(const CHAR16* Request) {
  // The caller owns the returned string and frees it; the load functions hold it in a POOL_PTR. No
  // router, a null Request and a refusal by the driver all give nullptr, so a caller cannot tell
  // them apart.
  EFI_HII_CONFIG_ROUTING_PROTOCOL* Router = Routing();
  if (Router == nullptr || Request == nullptr) return nullptr;
  const CHAR16* Progress = nullptr;
  EFI_STRING Results = nullptr;
  if (EFI_ERROR(Router->ExtractConfig(Router, Request, &Progress, &Results))) {
    FreePool(Results);
    return nullptr;
  }
  return Results;
}

EFI_STATUS Route(const CHAR16* Config) {
  EFI_HII_CONFIG_ROUTING_PROTOCOL* Router = Routing();
  if (Router == nullptr) return EFI_NOT_FOUND;
  if (Config == nullptr) return EFI_OUT_OF_RESOURCES;
  const CHAR16* Progress = nullptr;
  return Router->RouteConfig(Router, Config, &Progress);
}

// Decodes the element values of a response into Bytes (Size of them).
bool TakeBlocks(const CHAR16* Response, UINT8* Bytes, UINTN Size) {
  // ConfigToBlock takes the size by pointer, so a local copy keeps the caller's Size out of its
  // reach.
  UINTN BlockSize = Size;
  const CHAR16* Progress = nullptr;
  return !EFI_ERROR(ConfigToBlock(Response, Bytes, &BlockSize, &Progress));
}

void LoadBuffer(FORM_SET* FormSet, STORAGE* Storage) {
  // The whole store first; a driver that only answers for the places its
  // questions use gets those.
  STRING_BUILDER Whole;
  if (AppendHeader(Whole, FormSet, Storage) && AppendBlockElement(Whole, 0, Storage->Size, nullptr)) {
    POOL_PTR<CHAR16> Response(Extract(Whole.Text()));
    if (Response && TakeBlocks(Response.Get(), Storage->Edit, Storage->Size)) {
      Storage->Loaded = TRUE;
      // Saved has to equal Edit after a load, otherwise questions nobody touched would differ from
      // their saved bytes.
      CopyMem(Storage->Saved, Storage->Edit, Storage->BufferSize);
      return;
    }
  }
  STRING_BUILDER Parts;
  bool Fits = AppendHeader(Parts, FormSet, Storage);
  bool Any = false;
  ForEachQuestion(FormSet, [&](STATEMENT* Question) {
    // A question of width 0 has no bytes in the store, so it adds no element and does not count
    // for Any.
    if (Question->Storage != Storage || Question->Width == 0) return;
    Fits = Fits && AppendBlockElement(Parts, Question->VarOffset, Question->Width, nullptr);
    Any = true;
  });
  // Without any question the request would be a bare header with no element, so the driver is not
  // asked and the store stays unloaded.
  if (!Fits || !Any) return;
  POOL_PTR<CHAR16> Response(Extract(Parts.Text()));
  if (Response && TakeBlocks(Response.Get(), Storage->Edit, Storage->Size)) {
    Storage->Loaded = TRUE;
    CopyMem(Storage->Saved, Storage->Edit, Storage->BufferSize);
  }
}

// Fills the names of a name/value store from the package's strings.
bool NameTheValues(FORM_SET* FormSet, STORAGE* Storage) {
  // Names already filled are skipped, so this can run on every load. The text is copied into the
  // form set's arena because the pool string is freed at the end of each turn.
  for (LIST_ENTRY* Link : ListLinks(&Storage->Names)) {
    NAME_VALUE* Name = NameValueOf(Link);
    if (Name->Name != nullptr) continue;
    POOL_PTR<CHAR16> Text(PackageText(FormSet, Name->NameId));
    if (!Text) return false;
    Name->Name = static_cast<CHAR16*>(FormSet->Arena.Copy(Text.Get(), StrSize(Text.Get())));
    if (Name->Name == nullptr) return false;
  }
  return true;
}

NAME_VALUE* FindName(STORAGE* Storage, const CHAR16* Label, UINTN Length) {
  for (LIST_ENTRY* Link : ListLinks(&Storage->Names)) {
    NAME_VALUE* Name = NameValueOf(Link);
    // Label points into a longer text and is not terminated, hence the length test: for "AB=01"
    // Length is 2, and a stored name "ABC" would pass the two-character compare alone.
    if (Name->Name != nullptr && StrLen(Name->Name) == Length && StrnCmp(Name->Name, Label, Length) == 0) return Name;
  }
  return nullptr;
}

// Callers run CHECK over the whole text before LOAD or WRITE, so a bad pair near the end is
// refused before any earlier value has changed.
enum class NAME_PASS : UINT8 { CHECK, LOAD, WRITE };

// Reads "<name>=<value>" pairs separated by '&' (the first may lack its
// '&'): CHECK only checks them, LOAD fills names that have no value yet
// (edit and saved), WRITE sets the edit bytes. Pairs for names the store
// does not have are refused.
bool TakeNameValues(STORAGE* Storage, const CHAR16* Text, NAME_PASS Pass) {
  // Stops at the next "&GUID=", where another configuration starts, so only the pairs of the first
  // one are read.
  for (const CHAR16* At = Text; *At != 0 && StrnCmp(At, u"&GUID=", 6) != 0;) {
    if (*At == u'&') ++At;
    UINTN Length = 0;
    while (At[Length] != 0 && At[Length] != u'=' && At[Length] != u'&') ++Length;
    NAME_VALUE* Name = FindName(Storage, At, Length);
    if (Name == nullptr || At[Length] != u'=') return false;
    const CHAR16* Digits = At + Length + 1;
    const INTN Count = ConfigHexRun(Digits);
    // Each byte takes two hex digits and the run must match exactly: a value of width 2 needs four
    // digits, and "1" or "00012" is refused.
    if (Count < 0 || static_cast<UINTN>(Count) != 2u * Name->Width) return false;
    if (Pass == NAME_PASS::WRITE) DecodeConfigValue(Digits, Name->Width, Name->Edit);
    if (Pass == NAME_PASS::LOAD && !Name->Loaded) {
      DecodeConfigValue(Digits, Name->Width, Name->Edit);
      CopyMem(Name->Saved, Name->Edit, Name->Width);
      Name->Loaded = TRUE;
    }
    At = Digits + Count;
  }
  return true;
}

void LoadNameValues(FORM_SET* FormSet, STORAGE* Storage) {
  if (!NameTheValues(FormSet, Storage)) return;
  STRING_BUILDER Request;
  bool Fits = AppendHeader(Request, FormSet, Storage);
  bool Any = false;
  for (LIST_ENTRY* Link : ListLinks(&Storage->Names)) {
    // Loaded is kept per name, so a repeated load asks only for names still without a value and
    // leaves the user's edits in the others alone.
    if (NameValueOf(Link)->Loaded) continue;
    Fits = Fits && Request.TryAppendChar(u'&') && Request.TryAppend(NameValueOf(Link)->Name);
    Any = true;
  }
  if (!Fits || !Any) return;
  POOL_PTR<CHAR16> Response(Extract(Request.Text()));
  if (!Response) return;
  CONFIG_HEADER Header;
  const CHAR16* Error = nullptr;
  if (EFI_ERROR(ParseConfigHeader(Response.Get(), &Header, &Error))) return;
  if (!TakeNameValues(Storage, Header.End, NAME_PASS::CHECK)) return;
  (void)TakeNameValues(Storage, Header.End, NAME_PASS::LOAD);
  // Set even if the driver answered only some of the names; those left out keep their own Loaded
  // clear and are asked for again next time.
  Storage->Loaded = TRUE;
}

void LoadVariable(FORM_SET* FormSet, STORAGE* Storage) {
  UINTN Size = 0;
  UINT32 Attributes = 0;
  // A size of 0 only asks for the length: an existing variable answers EFI_BUFFER_TOO_SMALL and
  // sets Size. On any other status, such as a variable that does not exist, the store stays
  // unloaded.
  EFI_STATUS Status = gRT->GetVariable(Storage->Name, &Storage->Guid, &Attributes, &Size, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL) return;
  // A variable longer than the store keeps its tail: it is written back whole.
  if (Size > Storage->BufferSize) {
    // For a store of 16 bytes and a variable of 24, both buffers grow to 24 and BufferSize
    // follows, while Storage->Size stays 16. Both allocations must succeed before either pointer
    // is replaced, so that Edit, Saved and BufferSize keep matching.
    auto* Edit = static_cast<UINT8*>(FormSet->Arena.Allocate(Size));
    auto* Saved = static_cast<UINT8*>(FormSet->Arena.Allocate(Size));
    if (Edit == nullptr || Saved == nullptr) return;
    Storage->Edit = Edit;
    Storage->Saved = Saved;
    Storage->BufferSize = Size;
  }
  Status = gRT->GetVariable(Storage->Name, &Storage->Guid, &Attributes, &Size, Storage->Edit);
  if (EFI_ERROR(Status)) {
    ZeroMem(Storage->Edit, Storage->BufferSize);
    return;
  }
  // An existing variable keeps its own attributes.
  Storage->Attributes = Attributes;
  Storage->Loaded = TRUE;
  CopyMem(Storage->Saved, Storage->Edit, Storage->BufferSize);
}

// Adds no '&' itself: SubmitStore puts one before each pair, ReadStoreText only between pairs.
bool AppendNameValue(STRING_BUILDER& Text, const NAME_VALUE* Name, const UINT8* Bytes) {
  return Text.TryAppend(Name->Name) && Text.TryAppendChar(u'=') && AppendConfigValue(Text, Bytes, Name->Width);
}

EFI_STATUS SubmitStore(FORM_SET* FormSet, STORAGE* Storage, const QUESTION_SCOPE& Scope) {
  bool Changed = false;
  ForEachQuestionIn(FormSet, Scope, [&](STATEMENT* Question) {
    if (Question->Storage == Storage && IsModified(Question)) Changed = true;
  });
  // With no modified question in the scope, neither the driver nor the variable is written.
  if (!Changed) return EFI_SUCCESS;

  if (Storage->Kind == STORAGE_KIND::EFI_VARIABLE) {
    // The saved bytes with only the scope's questions changed: other
    // questions' edits stay unsaved.
    POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocateCopyPool(Storage->Saved, Storage->BufferSize)));
    if (!Bytes) return EFI_OUT_OF_RESOURCES;
    // With saved bytes 01 02 and edits 05 09, a scope holding only the question at offset 0 writes
    // 05 02.
    ForEachQuestionIn(FormSet, Scope, [&](STATEMENT* Question) {
      if (Question->Storage == Storage) CopyMem(Bytes.Get() + Question->VarOffset, EditBytes(Question), Question->Width);
    });
    TRY_STATUS(gRT->SetVariable(Storage->Name, &Storage->Guid, Storage->Attributes, Storage->BufferSize, Bytes.Get()));
  } else {
    STRING_BUILDER Config;
    bool Fits = AppendHeader(Config, FormSet, Storage);
    // Once the store has one change, every question of the scope in it is sent, modified or not.
    ForEachQuestionIn(FormSet, Scope, [&](STATEMENT* Question) {
      if (Question->Storage != Storage || Question->Width == 0) return;
      if (Storage->Kind == STORAGE_KIND::BUFFER) {
        Fits = Fits && AppendBlockElement(Config, Question->VarOffset, Question->Width, EditBytes(Question));
      } else {
        Fits = Fits && Config.TryAppendChar(u'&') &&
               AppendNameValue(Config, Question->NameValue, Question->NameValue->Edit);
      }
    });
    if (!Fits) return EFI_OUT_OF_RESOURCES;
    TRY_STATUS(Route(Config.Text()));
  }
  // Reached only when the write succeeded; after a failure the questions still count as modified
  // and can be submitted again.
  ForEachQuestionIn(FormSet, Scope, [&](STATEMENT* Question) {
    if (Question->Storage == Storage) KeepEdit(Question);
  });
  return EFI_SUCCESS;
}

// The date or the time of the question replaces the clock's, the other
// half stays.
EFI_STATUS SetClock(const STATEMENT* Question) {
  EFI_TIME Now = {};
  // The clock is read afresh for each question, so a date and a time submitted one after the other
  // both take effect.
  TRY_STATUS(gRT->GetTime(&Now, nullptr));
  const UINT8* Edit = EditBytes(Question);
  if (Question->Operand == EFI_IFR_DATE_OP) {
    EFI_HII_DATE Date;
    // Copied rather than cast, since the edit bytes need not be aligned for the structure.
    CopyMem(&Date, Edit, sizeof(Date));
    Now.Year = Date.Year;
    Now.Month = Date.Month;
    Now.Day = Date.Day;
  } else {
    EFI_HII_TIME Time;
    CopyMem(&Time, Edit, sizeof(Time));
    Now.Hour = Time.Hour;
    Now.Minute = Time.Minute;
    Now.Second = Time.Second;
  }
  return gRT->SetTime(&Now);
}

}  // namespace

// Succeeds even when nothing could be read; Storage->Loaded tells the outcome. Name/value stores
// are visited even when loaded, because single names may still lack a value.
EFI_STATUS LoadStore(FORM_SET* FormSet, STORAGE* Storage) {
  // A store the driver cannot name by path stays unloaded.
  switch (Storage->Kind) {
    case STORAGE_KIND::BUFFER:
      if (FormSet->DevicePath != nullptr && !Storage->Loaded) LoadBuffer(FormSet, Storage);
      break;
    case STORAGE_KIND::NAME_VALUE:
      if (FormSet->DevicePath != nullptr) LoadNameValues(FormSet, Storage);
      break;
    case STORAGE_KIND::EFI_VARIABLE:
      if (!Storage->Loaded) LoadVariable(FormSet, Storage);
      break;
  }
  return EFI_SUCCESS;
}

EFI_STATUS LoadStores(FORM_SET* FormSet) {
  for (LIST_ENTRY* Link : ListLinks(&FormSet->Storages)) TRY_STATUS(LoadStore(FormSet, StorageOf(Link)));
  return EFI_SUCCESS;
}

EFI_STATUS SubmitQuestions(FORM_SET* FormSet, const QUESTION_SCOPE& Scope) {
  // Stores are written in list order and the first error ends the submit; stores written before it
  // stay written, and questions without a store are not reached.
  for (LIST_ENTRY* Link : ListLinks(&FormSet->Storages)) TRY_STATUS(SubmitStore(FormSet, StorageOf(Link), Scope));
  EFI_STATUS Status = EFI_SUCCESS;
  ForEachQuestionIn(FormSet, Scope, [&](STATEMENT* Question) {
    // Questions without a store have nothing to write except those that keep the firmware clock;
    // the others just keep their edit. After a failed clock write the remaining questions are
    // skipped.
    if (Question->Storage != nullptr || !IsModified(Question) || EFI_ERROR(Status)) return;
    if (KeepsFirmwareClock(Question)) Status = SetClock(Question);
    if (!EFI_ERROR(Status)) KeepEdit(Question);
  });
  return Status;
}

STORAGE* FindStoreForCallback(FORM_SET* FormSet, const EFI_GUID* Guid, const CHAR16* Name) {
  for (LIST_ENTRY* Link : ListLinks(&FormSet->Storages)) {
    STORAGE* Storage = StorageOf(Link);
    // With neither a GUID nor a name given, the first store that is not a name/value store is
    // taken. Otherwise each argument given must match, and the first match in list order wins.
    if (Guid == nullptr && Name == nullptr) {
      if (Storage->Kind != STORAGE_KIND::NAME_VALUE) return Storage;
      continue;
    }
    if (Guid != nullptr && !(Storage->Guid == *Guid)) continue;
    if (Name != nullptr && (Storage->Name == nullptr || StrCmp(Storage->Name, Name) != 0)) continue;
    return Storage;
  }
  return nullptr;
}

// Returns the Edit bytes, unsaved changes included, without a config header. A call with *Size 0
// and a null Text learns the size needed.
EFI_STATUS ReadStoreText(STORAGE* Storage, UINTN* Size, CHAR16* Text) {
  if (Size == nullptr || (*Size > 0 && Text == nullptr)) return EFI_INVALID_PARAMETER;
  STRING_BUILDER Built;
  bool Fits = true;
  if (Storage->Kind == STORAGE_KIND::NAME_VALUE) {
    for (LIST_ENTRY* Link : ListLinks(&Storage->Names)) {
      NAME_VALUE* Name = NameValueOf(Link);
      if (Name->Name == nullptr) continue;
      Fits = Fits && (Built.Length() == 0 || Built.TryAppendChar(u'&')) && AppendNameValue(Built, Name, Name->Edit);
    }
  } else {
    // Uses Size, not BufferSize, so the tail of a longer variable is not shown.
    Fits = Built.TryAppend(u"OFFSET=0&WIDTH=") && AppendConfigNumber(Built, Storage->Size) &&
           Built.TryAppend(u"&VALUE=") && AppendConfigValue(Built, Storage->Edit, Storage->Size);
  }
  if (!Fits) return EFI_OUT_OF_RESOURCES;
  // Counted in bytes with the terminator: "AB=05" has 5 characters and needs 12 bytes.
  const UINTN Needed = (Built.Length() + 1) * sizeof(CHAR16);
  if (*Size < Needed) {
    *Size = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  CopyMem(Text, Built.Text(), Needed);
  *Size = Needed;
  return EFI_SUCCESS;
}

// Changes only the Edit bytes; Saved stays as it was, so the new values count as edits until
// submitted.
EFI_STATUS WriteStoreText(STORAGE* Storage, const CHAR16* Text) {
  if (Text == nullptr) return EFI_INVALID_PARAMETER;
  const CHAR16* Body = Text;
  CONFIG_HEADER Header;
  if (IsConfigHeaderStart(Text)) {
    const CHAR16* Error = nullptr;
    TRY_STATUS(ParseConfigHeader(Text, &Header, &Error));
    Body = Header.End;
  }
  if (Storage->Kind == STORAGE_KIND::NAME_VALUE) {
    if (!TakeNameValues(Storage, Body, NAME_PASS::CHECK)) return EFI_INVALID_PARAMETER;
    (void)TakeNameValues(Storage, Body, NAME_PASS::WRITE);
    return EFI_SUCCESS;
  }
  // Elements start with '&': a text without a header may leave out the first.
  STRING_BUILDER Elements;
  // This lets text from ReadStoreText, which starts with "OFFSET=", be passed back unchanged.
  if ((*Body != u'&' && *Body != 0 && !Elements.TryAppendChar(u'&')) || !Elements.TryAppend(Body)) {
    return EFI_OUT_OF_RESOURCES;
  }
  UINTN BlockSize = Storage->Size;
  const CHAR16* Progress = nullptr;
  const EFI_STATUS Status = ElementsToBlock(Elements.Text(), Storage->Edit, &BlockSize, &Progress);
  // Elements that do not fit the store, or text left over after the last element, are faults of
  // the caller's text. EFI_BUFFER_TOO_SMALL is translated because the caller has no buffer here to
  // enlarge.
  if (Status == EFI_BUFFER_TOO_SMALL || (!EFI_ERROR(Status) && *Progress != 0)) return EFI_INVALID_PARAMETER;
  return Status;
}
