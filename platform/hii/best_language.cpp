/*
 * Picks one language from a driver's list and returns it as a new string. BestLanguage tries
 * MatchLanguage with the caller's choice, then with the platform's, and last takes the list's
 * first entry. Both list formats go through the same walk: EntryLength measures an entry and
 * NextEntry steps past it.
 */
#include "platform/hii/best_language.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/hii/platform_language.h"

namespace {

CHAR8 Lower(CHAR8 Char) { return (Char >= 'A' && Char <= 'Z') ? static_cast<CHAR8>(Char - 'A' + 'a') : Char; }

// Folds ASCII case only. Both texts must have Length readable characters, which callers ensure by
// comparing sizes first.
bool SameLetters(const CHAR8* Left, const CHAR8* Right, UINTN Length) {
  for (UINTN I = 0; I < Length; ++I) {
    if (Lower(Left[I]) != Lower(Right[I])) return false;
  }
  return true;
}

CHAR8* CopyOf(const CHAR8* Text, UINTN Length) {
  // The extra zeroed byte is the terminator, since Text usually runs on into the next entry.
  auto* Copy = static_cast<CHAR8*>(AllocateZeroPool(Length + 1));
  if (Copy != nullptr) CopyMem(Copy, Text, Length);
  return Copy;
}

// Length of the entry at Entry: up to ";" or the end, or three letters.
UINTN EntryLength(const CHAR8* Entry, LANGUAGE_LIST Kind) {
  UINTN Length = 0;
  if (Kind == LANGUAGE_LIST::ISO639) {
    while (Length < 3 && Entry[Length] != 0) ++Length;
  } else {
    while (Entry[Length] != 0 && Entry[Length] != ';') ++Length;
  }
  return Length;
}

// Steps over one separator if there is one; at the end of the list it stays on the terminator,
// which stops the callers' loops.
const CHAR8* NextEntry(const CHAR8* Entry, UINTN Length) {
  Entry += Length;
  return *Entry == ';' ? Entry + 1 : Entry;
}

// The entry of Supported that is exactly Wanted[0..Length), or nullptr.
const CHAR8* FindEntry(const CHAR8* Supported, LANGUAGE_LIST Kind, const CHAR8* Wanted, UINTN Length) {
  for (const CHAR8* Entry = Supported; *Entry != 0;) {
    const UINTN Size = EntryLength(Entry, Kind);
    if (Size == 0) break;
    if (Size == Length && SameLetters(Entry, Wanted, Length)) return Entry;
    Entry = NextEntry(Entry, Size);
  }
  return nullptr;
}

}  // namespace

CHAR8* MatchLanguage(const CHAR8* Supported, LANGUAGE_LIST Kind, const CHAR8* Wanted) {
  if (Supported == nullptr || Wanted == nullptr || *Wanted == 0) return nullptr;
  UINTN Length = AsciiStrLen(Wanted);
  if (Kind == LANGUAGE_LIST::ISO639) {
    if (Length != 3) return nullptr;
    const CHAR8* Entry = FindEntry(Supported, Kind, Wanted, 3);
    return Entry == nullptr ? nullptr : CopyOf(Entry, 3);
  }
  // RFC 4646 lookup: "en-US-x" tries "en-US-x", "en-US", then "en".
  UINTN Primary = Length;
  while (Length != 0) {
    // The copy is taken from the list, so "en-us" yields the driver's own spelling "en-US".
    if (const CHAR8* Entry = FindEntry(Supported, Kind, Wanted, Length)) return CopyOf(Entry, Length);
    // Ends up as the length of the shortest prefix tried: 7, 5, then 2 for "en-US-x". The region
    // search below relies on it.
    Primary = Length;
    while (Length != 0 && Wanted[Length - 1] != '-') --Length;
    if (Length != 0) --Length;
  }
  // Then any region of the same language: someone who asks for "fr" reads
  // "fr-FR" rather than the driver's first language.
  for (const CHAR8* Entry = Supported; *Entry != 0;) {
    const UINTN Size = EntryLength(Entry, Kind);
    if (Size == 0) break;
    // The "-" test keeps "fr" from matching a longer primary tag that merely starts with those
    // letters.
    if (Size > Primary && Entry[Primary] == '-' && SameLetters(Entry, Wanted, Primary)) return CopyOf(Entry, Size);
    Entry = NextEntry(Entry, Size);
  }
  return nullptr;
}

CHAR8* BestLanguage(const CHAR8* Supported, LANGUAGE_LIST Kind, const CHAR8* Wanted) {
  if (Supported == nullptr || *Supported == 0) return nullptr;
  if (CHAR8* Match = MatchLanguage(Supported, Kind, Wanted)) return Match;
  POOL_PTR<CHAR8> PlatformLang(ReadPlatformLanguage());
  // A null platform language is fine here: MatchLanguage answers nullptr and the first entry is
  // used.
  if (CHAR8* Match = MatchLanguage(Supported, Kind, PlatformLang.Get())) return Match;
  return CopyOf(Supported, EntryLength(Supported, Kind));
}
