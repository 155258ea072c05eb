#include "shell/core/command_line_expand.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "shell/core/alias_store.h"
#include "shell/core/command_line_search.h"
#include "shell/core/command_line_split.h"
#include "shell/core/environment.h"
#include "shell/core/environment_entry.h"
#include "shell/core/replace_text.h"
#include "shell/core/script_runner.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/script_control.h"

namespace {

// Two work buffers that trade places after every replacement. Both are as
// large as the cap from the start, so a value that mentions a variable later
// in the list (and so grows the line again) is still bound-checked by every
// replacement, and a line that outgrows the cap fails instead of overflowing.
class EXPANSION_BUFFERS {
 public:
  EFI_STATUS Start(const CHAR16* Line) {
    const UINTN LineSize = StrSize(Line);
    Size = LineSize > COMMAND_LINE_WORK_BUFFER_SIZE ? LineSize : COMMAND_LINE_WORK_BUFFER_SIZE;
    Current.Reset(static_cast<CHAR16*>(AllocatePool(Size)));
    Spare.Reset(static_cast<CHAR16*>(AllocatePool(Size)));
    if (!Current || !Spare) return EFI_OUT_OF_RESOURCES;
    CopyMem(Current.Get(), Line, LineSize);
    return EFI_SUCCESS;
  }

  EFI_STATUS Replace(const CHAR16* Pattern, const CHAR16* Replacement) {
    if (Current[0] == 0 || StrStr(Current.Get(), Pattern) == nullptr) return EFI_SUCCESS;
    TRY_STATUS(ReplaceText(Current.Get(), Spare.Get(), Size, Pattern, Replacement, TRUE));
    POOL_PTR<CHAR16> Done(Spare.Release());
    Spare = static_cast<POOL_PTR<CHAR16>&&>(Current);
    Current = static_cast<POOL_PTR<CHAR16>&&>(Done);
    return EFI_SUCCESS;
  }

  CHAR16* Text() const { return Current.Get(); }
  // The result as a string of its own size.
  CHAR16* Take() const { return StrDup(Current.Get()); }

 private:
  POOL_PTR<CHAR16> Current;
  POOL_PTR<CHAR16> Spare;
  UINTN Size = 0;
};

STATUS_OR<POOL_PTR<CHAR16>> Enclosed(const CHAR16* Name) {
  STRING_BUILDER Pattern;
  if (!Pattern.TryAppendChar(u'%') || !Pattern.TryAppend(Name) || !Pattern.TryAppendChar(u'%')) {
    return STATUS_OR<POOL_PTR<CHAR16>>::Failure(EFI_OUT_OF_RESOURCES);
  }
  return POOL_PTR<CHAR16>(Pattern.Release());
}

// Whether Line holds Name between two percent signs; most variables of the
// environment are not mentioned, and this spares them a pattern of their own.
bool MentionsVariable(const CHAR16* Line, const CHAR16* Name) {
  const UINTN NameLength = StrLen(Name);
  for (const CHAR16* Percent = StrChr(Line, u'%'); Percent != nullptr; Percent = StrChr(Percent + 1, u'%')) {
    if (StrnCmp(Percent + 1, Name, NameLength) == 0 && Percent[NameLength + 1] == u'%') return true;
  }
  return false;
}

// Whether any substitution of the running script applies to Line, so that a
// script line with nothing to replace costs no work buffers.
bool MentionsSubstitution(const CHAR16* Line) {
  const CHAR16* Pattern = nullptr;
  const CHAR16* Replacement = nullptr;
  for (UINTN Index = 0; GetScriptSubstitution(Index, &Pattern, &Replacement); ++Index) {
    if (Pattern != nullptr && Pattern[0] != 0 && StrStr(Line, Pattern) != nullptr) return true;
  }
  return false;
}

bool IsNameCharacter(CHAR16 Char, bool First) {
  if ((Char >= u'A' && Char <= u'Z') || (Char >= u'a' && Char <= u'z') || Char == u'_') return true;
  return !First && Char >= u'0' && Char <= u'9';
}

bool IsValidName(const CHAR16* Start, const CHAR16* End) {
  if (Start == End) return false;
  for (const CHAR16* Char = Start; Char != End; ++Char) {
    if (!IsNameCharacter(*Char, Char == Start)) return false;
  }
  return true;
}

// Drops every "^" that escapes a "%": the escape has done its work once no
// more substitution follows.
void UnescapePercentSigns(CHAR16* Line) {
  CHAR16* Out = Line;
  for (const CHAR16* In = Line; *In != 0; ++In) {
    if (In[0] == COMMAND_LINE_ESCAPE && In[1] == u'%') ++In;
    *Out++ = *In;
  }
  *Out = 0;
}

// Gives *Line the new text, or frees it on failure.
EFI_STATUS Settle(CHAR16** Line, CHAR16* NewText) {
  FreePool(*Line);
  *Line = NewText;
  return NewText != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS Fail(CHAR16** Line, EFI_STATUS Status) {
  FreePool(*Line);
  *Line = nullptr;
  return Status;
}

}  // namespace

EFI_STATUS ReplaceLeadingAlias(CHAR16** Line) {
  const CHAR16* Space = StrChr(*Line, u' ');
  const UINTN WordLength = Space != nullptr ? static_cast<UINTN>(Space - *Line) : StrLen(*Line);
  if (WordLength == 0) return EFI_SUCCESS;
  POOL_PTR<CHAR16> Word(StrnDup(*Line, WordLength));
  if (!Word) return Fail(Line, EFI_OUT_OF_RESOURCES);
  if (IsCommandRegistered(Word.Get())) return EFI_SUCCESS;
  POOL_PTR<CHAR16> Alias(GetAlias(Word.Get(), nullptr));
  if (!Alias) return EFI_SUCCESS;
  STRING_BUILDER Expanded;
  if (!Expanded.TryAppend(Alias.Get()) || !Expanded.TryAppend(*Line + WordLength)) {
    return Fail(Line, EFI_OUT_OF_RESOURCES);
  }
  return Settle(Line, Expanded.Release());
}

EFI_STATUS SubstituteVariables(CHAR16** Line) {
  const bool HasPercent = StrChr(*Line, u'%') != nullptr;
  const bool InScript = IsScriptRunning() && MentionsSubstitution(*Line);
  if (!HasPercent && !InScript) return EFI_SUCCESS;

  EXPANSION_BUFFERS Buffers;
  EFI_STATUS Status = Buffers.Start(*Line);
  if (EFI_ERROR(Status)) return Fail(Line, Status);
  if (HasPercent) {
    const LIST_ENTRY* Head = GetEnvironmentList();
    for (const LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
      const ENV_VAR_ENTRY* Entry = EnvEntryOf(Link);
      if (!MentionsVariable(Buffers.Text(), Entry->Name)) continue;
      auto Pattern = Enclosed(Entry->Name);
      if (Pattern.IsError()) return Fail(Line, Pattern.Status());
      Status = Buffers.Replace(Pattern.Value().Get(), Entry->Value);
      if (EFI_ERROR(Status)) return Fail(Line, Status);
    }
  }
  if (InScript) {
    const CHAR16* Pattern = nullptr;
    const CHAR16* Replacement = nullptr;
    for (UINTN Index = 0; GetScriptSubstitution(Index, &Pattern, &Replacement); ++Index) {
      if (Pattern == nullptr || Pattern[0] == 0 || Replacement == nullptr) continue;
      Status = Buffers.Replace(Pattern, Replacement);
      if (EFI_ERROR(Status)) return Fail(Line, Status);
    }
  }
  RemoveUndefinedReferences(Buffers.Text());
  UnescapePercentSigns(Buffers.Text());
  return Settle(Line, Buffers.Take());
}

void RemoveUndefinedReferences(CHAR16* Line) {
  CHAR16* Position = Line;
  for (;;) {
    CHAR16* Quote = FindUnescaped(Position, u"\"");
    CHAR16* First = FindUnescaped(Position, u"%");
    if (First == nullptr) return;
    CHAR16* Second = FindUnescaped(First + 1, u"%");
    if (Second == nullptr) return;
    if (Quote != nullptr && Quote < First) {
      // A quoted span before the reference is skipped whole when it closes
      // before it; otherwise the reference lies inside it and is looked at.
      CHAR16* Closing = FindUnescaped(Quote + 1, u"\"");
      Position = (Closing != nullptr && Closing < First) ? Closing + 1 : First;
      continue;
    }
    if (Quote == nullptr || Second < Quote) {
      if (IsValidName(First + 1, Second)) {
        const UINTN Tail = StrSize(Second + 1);
        CopyMem(First, Second + 1, Tail);
        Position = First;
      } else {
        Position = Second + 1;
      }
      continue;
    }
    Position = Quote;
  }
}

EFI_STATUS RewriteHelpRequest(CHAR16** Line) {
  if (StrChr(*Line, u'?') == nullptr) return EFI_SUCCESS;
  const UINTN BufferSize = StrSize(*Line);
  POOL_PTR<CHAR16> Argument(static_cast<CHAR16*>(AllocatePool(BufferSize)));
  if (!Argument) return Fail(Line, EFI_OUT_OF_RESOURCES);
  for (const CHAR16* Cursor = *Line;;) {
    if (EFI_ERROR(GetNextArgument(&Cursor, Argument.Get(), BufferSize, TRUE))) return EFI_SUCCESS;
    if (Argument[0] == u'-' && Argument[1] == u'?') break;
  }
  STRING_BUILDER Help;
  if (!Help.TryAppend(u"help ") || !Help.TryAppend(*Line)) return Fail(Line, EFI_OUT_OF_RESOURCES);
  return Settle(Line, Help.Release());
}

EFI_STATUS ExpandCommandLine(CHAR16** Line) {
  if (Line == nullptr || *Line == nullptr) return EFI_INVALID_PARAMETER;
  TrimBlanks(*Line);
  TRY_STATUS(ReplaceLeadingAlias(Line));
  TrimBlanks(*Line);
  TRY_STATUS(SubstituteVariables(Line));
  TrimBlanks(*Line);
  TRY_STATUS(RewriteHelpRequest(Line));
  TrimBlanks(*Line);
  return EFI_SUCCESS;
}
