/*
 * Sorts a command line into a linked list of named options and numbered positionals, then answers
 * look-ups from that list. Parsing makes one pass over the arguments, matching each against the
 * caller's table and remembering the option that still collects values. The look-ups walk the same
 * list and return pointers into its entries, so those results die with the package.
 */
#include "shell/lib/arg_parser.h"

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/number_text.h"

namespace {

// Differs from 0, so the option becomes pending, and is not counted down, so it keeps collecting
// until another option is met.
constexpr INTN UNLIMITED = -1;

// The collation compares strings, not characters, so each character is wrapped in a string of its
// own; identical ones skip that call.
bool CharsEqualIgnoringCase(CHAR16 Left, CHAR16 Right) {
  if (Left == Right) return true;
  const CHAR16 LeftText[2] = {Left, 0};
  const CHAR16 RightText[2] = {Right, 0};
  return NamesEqual(LeftText, RightText);
}

// Whether Text begins with Prefix, compared character by character through the
// collation, so that no copy of the argument is needed.
bool StartsWithIgnoringCase(const CHAR16* Text, const CHAR16* Prefix) {
  for (; *Prefix != 0; ++Text, ++Prefix) {
    // Text that ends before the prefix does is no match: "-" does not begin with "-t".
    if (*Text == 0 || !CharsEqualIgnoringCase(*Text, *Prefix)) return false;
  }
  return true;
}

// The first matching row wins, so row order matters: a prefix row "-s" placed before a flag row
// "-sfo" would take the argument "-sfo".
const ARG_SPEC* FindRow(const ARG_SPEC* Table, const CHAR16* Argument) {
  if (Table == nullptr) return nullptr;
  for (const ARG_SPEC* Row = Table; Row->Name != nullptr; ++Row) {
    if (Row->Kind == ARG_PREFIX ? StartsWithIgnoringCase(Argument, Row->Name) : NamesEqual(Argument, Row->Name)) {
      return Row;
    }
  }
  return nullptr;
}

// "/" always starts an option; "-" and "+" do unless numbers are never options
// and a number follows.
bool IsOptionLike(const CHAR16* Argument, BOOLEAN NumbersNeverOptions, bool AllowColon) {
  if (Argument[0] == u'/') return true;
  if (Argument[0] != u'-' && Argument[0] != u'+') return false;
  // The sign is skipped before the number test. A colon passes only when the caller allows it,
  // which the parser does while a time option waits for its value.
  return !(NumbersNeverOptions && IsValidNumber(Argument + 1, FALSE, FALSE, AllowColon ? TRUE : FALSE));
}

// Also receives entries that are only half built, so Name and Value may be null here.
void FreeEntry(ARG_ENTRY* Entry) {
  FreePool(Entry->Name);
  FreePool(Entry->Value);
  FreePool(Entry);
}

// Entries go into the package as soon as they are made: the pending option is
// then always the newest entry, which is where storing it later would put it.
ARG_ENTRY* AddEntry(ARG_PACKAGE* Package, const CHAR16* Name, ARG_KIND Kind, const CHAR16* Value, INTN Position) {
  // Name and Value must start out null: a null Name is what marks a positional, and the clean-up
  // below frees both fields.
  auto* Entry = PoolNew<ARG_ENTRY>();
  if (Entry == nullptr) return nullptr;
  Entry->Kind = Kind;
  Entry->Position = Position;
  if (Name != nullptr) Entry->Name = StrDup(Name);
  if (Value != nullptr) Entry->Value = StrDup(Value);
  if ((Name != nullptr && Entry->Name == nullptr) || (Value != nullptr && Entry->Value == nullptr)) {
    FreeEntry(Entry);
    return nullptr;
  }
  InsertHeadList(&Package->Entries, &Entry->Link);
  return Entry;
}

// Values of one option share a single text: "a" and then "b" become "a b", 4 characters with the
// space and the terminator. The old text is freed only after the joined one is complete, so
// running out of memory leaves the entry intact.
bool AppendValue(ARG_ENTRY* Entry, const CHAR16* Text) {
  if (Entry->Value == nullptr) {
    Entry->Value = StrDup(Text);
    return Entry->Value != nullptr;
  }
  const UINTN OldLength = StrLen(Entry->Value);
  const UINTN TextLength = StrLen(Text);
  auto* Joined = static_cast<CHAR16*>(AllocatePool((OldLength + 1 + TextLength + 1) * sizeof(CHAR16)));
  if (Joined == nullptr) return false;
  CopyMem(Joined, Entry->Value, OldLength * sizeof(CHAR16));
  Joined[OldLength] = u' ';
  CopyMem(Joined + OldLength + 1, Text, (TextLength + 1) * sizeof(CHAR16));
  FreePool(Entry->Value);
  Entry->Value = Joined;
  return true;
}

// Whether an entry was stored under a name that matches Option.
bool EntryMatches(const ARG_ENTRY* Entry, const CHAR16* Option) {
  if (Entry->Name == nullptr) return false;
  // A prefix entry stores the whole argument, so looking up "-t" compares just the first two
  // characters of a stored "-tb".
  if (Entry->Kind == ARG_PREFIX && StrnCmp(Entry->Name, Option, StrLen(Option)) == 0) return true;
  return NamesEqual(Entry->Name, Option);
}

const ARG_ENTRY* FindOption(const ARG_PACKAGE* Package, const CHAR16* Option) {
  if (Package == nullptr || Option == nullptr) return nullptr;
  for (const LIST_ENTRY* Link = Package->Entries.ForwardLink; Link != &Package->Entries; Link = Link->ForwardLink) {
    const ARG_ENTRY* Entry = BASE_CR(const_cast<LIST_ENTRY*>(Link), ARG_ENTRY, Link);
    if (EntryMatches(Entry, Option)) return Entry;
  }
  return nullptr;
}

}  // namespace

// Pending is the option still taking values and Expected how many it may take. For a two-value
// option followed by a, b and c, Expected goes from 2 to 1 with a, b clears Pending, and c becomes
// a positional.
EFI_STATUS ParseArgumentList(const ARG_SPEC* Table, CHAR16* const* Argv, UINTN Argc, ARG_PACKAGE** Package,
                             CHAR16** ProblemParam, BOOLEAN NumbersNeverOptions) {
  if (Package == nullptr) return EFI_INVALID_PARAMETER;
  *Package = nullptr;
  if (Argc == 0 || Argv == nullptr) return EFI_SUCCESS;

  auto* Result = PoolNew<ARG_PACKAGE>();
  if (Result == nullptr) return EFI_OUT_OF_RESOURCES;
  InitializeListHead(&Result->Entries);
  // Covers each early return below: the partial package is freed and the caller's pointer stays
  // null.
  SCOPE_EXIT FreeOnFailure([&] { FreeArgumentPackage(Result); });

  ARG_ENTRY* Pending = nullptr;
  INTN Expected = 0;
  INTN NextPosition = 0;
  for (UINTN Index = 0; Index < Argc; ++Index) {
    const CHAR16* Argument = Argv[Index];
    if (Argument == nullptr) continue;

    // A temporary row lets the built-in flags take the same path as table rows. They are tested
    // before the table, so a row of the same name cannot give them a value.
    ARG_SPEC Always = {Argument, ARG_FLAG};
    const bool IsAlwaysFlag = StrCmp(Argument, u"-?") == 0 || StrCmp(Argument, u"-b") == 0;
    const ARG_SPEC* Row = IsAlwaysFlag ? &Always : FindRow(Table, Argument);
    if (Row != nullptr) {
      ARG_ENTRY* Entry = AddEntry(Result, Argument, Row->Kind, nullptr, -1);
      if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
      // A new option ends the previous one even if values are still due. That is no error here:
      // the earlier entry keeps what it has, possibly a null Value.
      Pending = nullptr;
      Expected = 0;
      if (Row->Kind == ARG_VALUE || Row->Kind == ARG_TIME_VALUE) {
        Expected = 1;
      } else if (Row->Kind == ARG_TWO_VALUES) {
        Expected = 2;
      } else if (Row->Kind == ARG_ALL_VALUES) {
        Expected = UNLIMITED;
      }
      if (Expected != 0) Pending = Entry;
      continue;
    }

    const bool TimeCase = Pending != nullptr && Pending->Kind == ARG_TIME_VALUE;
    if (Pending == nullptr || IsOptionLike(Argument, NumbersNeverOptions, TimeCase)) {
      // Tested again with colons disallowed, because this branch is also reached with nothing
      // pending, where an argument may be a plain positional.
      if (IsOptionLike(Argument, NumbersNeverOptions, false)) {
        if (ProblemParam != nullptr) {
          *ProblemParam = StrDup(Argument);
          if (*ProblemParam == nullptr) return EFI_OUT_OF_RESOURCES;
        }
        return EFI_VOLUME_CORRUPTED;
      }
      // "^-x" is how a user writes the positional "-x".
      const bool Escaped = Argument[0] == u'^' && (Argument[1] == u'-' || Argument[1] == u'+' || Argument[1] == u'/');
      if (AddEntry(Result, nullptr, ARG_POSITIONAL, Escaped ? Argument + 1 : Argument, NextPosition) == nullptr) {
        return EFI_OUT_OF_RESOURCES;
      }
      // Options use up no numbers: in "cmd -a x" with the flag "-a", cmd is 0 and x is 1.
      ++NextPosition;
      Pending = nullptr;
      continue;
    }

    // Values are stored as typed: the "^" escape is removed from positionals only, so "^-x" given
    // to a pending option keeps its "^".
    if (!AppendValue(Pending, Argument)) return EFI_OUT_OF_RESOURCES;
    // Must come before the countdown: Expected still includes the value just stored, so 1 means
    // that it was the last.
    if (Expected == 1) Pending = nullptr;
    if (Expected != UNLIMITED) --Expected;
  }

  FreeOnFailure.Dismiss();
  *Package = Result;
  // Reached only after a complete parse, so a rejected command line leaves page-break mode as it
  // was.
  if (GetFlag(Result, u"-b") && gEfiShellProtocol != nullptr) gEfiShellProtocol->EnablePageBreak();
  return EFI_SUCCESS;
}

EFI_STATUS ParseArguments(const ARG_SPEC* Table, ARG_PACKAGE** Package, CHAR16** ProblemParam,
                          BOOLEAN NumbersNeverOptions) {
  if (Package == nullptr) return EFI_INVALID_PARAMETER;
  *Package = nullptr;
  if (gEfiShellParametersProtocol == nullptr) return EFI_UNSUPPORTED;
  return ParseArgumentList(Table, gEfiShellParametersProtocol->Argv, gEfiShellParametersProtocol->Argc, Package,
                           ProblemParam, NumbersNeverOptions);
}

BOOLEAN GetFlag(const ARG_PACKAGE* Package, const CHAR16* Option) {
  return FindOption(Package, Option) != nullptr ? TRUE : FALSE;
}

const CHAR16* GetValue(const ARG_PACKAGE* Package, const CHAR16* Option) {
  const ARG_ENTRY* Entry = FindOption(Package, Option);
  if (Entry == nullptr) return nullptr;
  if (Entry->Kind != ARG_PREFIX) return Entry->Value;
  // An entry that matched by equality ignoring case is at least as long.
  const UINTN Skip = StrLen(Option);
  // "-tb" looked up as "-t" yields "b"; a bare "-t" yields an empty string, not null, so a null
  // result still means absent.
  return StrLen(Entry->Name) >= Skip ? Entry->Name + Skip : nullptr;
}

const CHAR16* GetPositional(const ARG_PACKAGE* Package, UINTN Position) {
  if (Package == nullptr) return nullptr;
  for (const LIST_ENTRY* Link = Package->Entries.ForwardLink; Link != &Package->Entries; Link = Link->ForwardLink) {
    const ARG_ENTRY* Entry = BASE_CR(const_cast<LIST_ENTRY*>(Link), ARG_ENTRY, Link);
    // The list runs newest first, so the stored number identifies a positional, not its place in
    // the list.
    if (Entry->Name == nullptr && Entry->Position == static_cast<INTN>(Position)) return Entry->Value;
  }
  return nullptr;
}

UINTN GetPositionalCount(const ARG_PACKAGE* Package) {
  if (Package == nullptr) return 0;
  UINTN Count = 0;
  for (const LIST_ENTRY* Link = Package->Entries.ForwardLink; Link != &Package->Entries; Link = Link->ForwardLink) {
    if (BASE_CR(const_cast<LIST_ENTRY*>(Link), ARG_ENTRY, Link)->Name == nullptr) ++Count;
  }
  return Count;
}

void FreeArgumentPackage(ARG_PACKAGE* Package) {
  if (Package == nullptr) return;
  while (!IsListEmpty(&Package->Entries)) {
    LIST_ENTRY* Link = Package->Entries.ForwardLink;
    // The link lies inside the entry, so it must leave the list before the entry is freed.
    RemoveEntryList(Link);
    FreeEntry(BASE_CR(Link, ARG_ENTRY, Link));
  }
  FreePool(Package);
}
