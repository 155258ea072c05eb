/*
 * Searches and edits lists of mapping names separated by semicolons, such as "FS0:;HD0b:".
 * ForEachName cuts the list into views without changing it, and each public function passes it a
 * lambda whose result says whether to stop. The views are not terminated, so an element is copied
 * before it goes to a function that expects a terminated string. Strings returned from here belong
 * to the caller.
 */
#include "shell/commands/files/map_name_list.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "shell/lib/library_state.h"

namespace {

// Calls Visit(element) for each non-empty element until it returns true.
template <typename VISIT>
bool ForEachName(const CHAR16* Names, VISIT Visit) {
  const CHAR16* Start = Names;
  while (*Start != 0) {
    while (*Start == u';') ++Start;
    if (*Start == 0) break;
    const CHAR16* End = Start;
    while (*End != 0 && *End != u';') ++End;
    if (Visit(CHAR16_VIEW(Start, static_cast<UINTN>(End - Start)))) return true;
    // End is at a semicolon, which the next round skips, or at the terminator, which ends the
    // loop.
    Start = End;
  }
  return false;
}

}  // namespace

BOOLEAN NameListContains(const CHAR16* Names, const CHAR16* Pattern, BOOLEAN Wildcard, BOOLEAN StripNumber) {
  if (Names == nullptr || Pattern == nullptr) return FALSE;
  return ForEachName(Names,
                     [&](CHAR16_VIEW Name) {
                       UINTN Length = Name.Length;
                       // The colon directly follows the digit 9 in the character set, so one range
                       // covers both: "BLK12:" becomes "BLK", while "HD0b:" loses only its colon.
                       if (StripNumber) {
                         while (Length != 0 && Name[Length - 1] >= u'0' && Name[Length - 1] <= u':') --Length;
                       }
                       POOL_PTR<CHAR16> Element(StrnDup(Name.Data, Length));
                       // An element that cannot be copied counts as not matching, and the search
                       // goes on.
                       if (Element.Get() == nullptr) return false;
                       if (Wildcard)
                         return gUnicodeCollation->MetaiMatch(gUnicodeCollation, Element.Get(), Pattern) != FALSE;
                       return StrCmp(Element.Get(), Pattern) == 0;
                     })
             ? TRUE
             : FALSE;
}

CHAR16* FindLaterName(const CHAR16* Names, const CHAR16* Pattern) {
  CHAR16* Found = nullptr;
  bool First = true;
  (void)ForEachName(Names, [&](CHAR16_VIEW Name) {
    // The first name is passed over whatever it is; only the later ones are candidates.
    if (First) {
      First = false;
      return false;
    }
    POOL_PTR<CHAR16> Element(Name.Dup());
    if (Element.Get() == nullptr) return false;
    if (!gUnicodeCollation->MetaiMatch(gUnicodeCollation, Element.Get(), Pattern)) return false;
    Found = Element.Release();
    return true;
  });
  return Found;
}

CHAR16* NameListWithout(const CHAR16* Names, const CHAR16* Removed) {
  STRING_BUILDER Out;
  bool Failed = false;
  (void)ForEachName(Names, [&](CHAR16_VIEW Name) {
    if (Name.Equals(CHAR16_VIEW(Removed))) return false;
    // The separator is added only between names, so removing the first or the last leaves no stray
    // semicolon.
    if ((Out.Length() != 0 && !Out.TryAppendChar(u';')) || !Out.TryAppend(Name)) Failed = true;
    return Failed;
  });
  if (Failed) return nullptr;
  CHAR16* Result = Out.Release();
  // An empty result must differ from a failure, so a list with nothing left becomes an allocated
  // empty string.
  return Result != nullptr ? Result : StrDup(u"");
}
