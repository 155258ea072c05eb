/*
 * Turns the words after "in" into the single text that a set loop keeps, and takes that text apart
 * again. AppendSetElements writes a space and a quoted string for each element, with wildcards
 * expanded to file names, and NextSetElement reads one element back per pass.
 */
#include "shell/commands/flow/for_set.h"

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/lib/open_matching_files.h"

namespace {

bool HasWildcard(const CHAR16* Text) {
  for (; *Text != 0; ++Text) {
    if (*Text == u'*' || *Text == u'?' || *Text == u'[' || *Text == u']') return true;
  }
  return false;
}

bool AppendQuoted(STRING_BUILDER& Set, const CHAR16* Element) {
  return Set.TryAppend(u" \"") && Set.TryAppend(Element) && Set.TryAppendChar(u'"');
}

bool AppendElement(STRING_BUILDER& Set, const CHAR16* Argument) {
  const UINTN Length = StrLen(Argument);
  // A lone quote has length 1 and must not count as both the opening and the closing one.
  if (Length >= 2 && Argument[0] == u'"' && Argument[Length - 1] == u'"') {
    return Set.TryAppendChar(u' ') && Set.TryAppend(Argument);
  }
  return AppendQuoted(Set, Argument);
}

bool AppendMatches(STRING_BUILDER& Set, const CHAR16* Pattern) {
  EFI_SHELL_FILE_INFO* List = nullptr;
  // An error, a null list and an empty list all count as no match, and the pattern itself becomes
  // the element. An empty list still has to be closed.
  if (EFI_ERROR(OpenMatchingFiles(Pattern, EFI_FILE_MODE_READ, &List)) || List == nullptr || IsListEmpty(&List->Link)) {
    if (List != nullptr) (void)CloseMatchingFiles(&List);
    return AppendQuoted(Set, Pattern);
  }
  // A failed append stops the loop but does not return, so the list is closed in either case.
  bool Appended = true;
  for (LIST_ENTRY* Link = List->Link.ForwardLink; Appended && Link != &List->Link; Link = Link->ForwardLink) {
    Appended = AppendQuoted(Set, BASE_CR(Link, EFI_SHELL_FILE_INFO, Link)->FullName);
  }
  (void)CloseMatchingFiles(&List);
  return Appended;
}

}  // namespace

bool AppendSetElements(STRING_BUILDER& Set, CHAR16* const* Arguments, UINTN Count) {
  for (UINTN Index = 0; Index < Count; ++Index) {
    const bool Appended =
        HasWildcard(Arguments[Index]) ? AppendMatches(Set, Arguments[Index]) : AppendElement(Set, Arguments[Index]);
    if (!Appended) return false;
  }
  return true;
}

// Reads ' "a" "b"' as follows: the first call skips the space and the quote, returns a and leaves
// the position at ' "b"'; the second returns b and leaves it at the terminator, where NextPass
// ends the loop.
CHAR16* NextSetElement(CHAR16** Position) {
  CHAR16* Start = *Position;
  if (*Start == u' ') ++Start;
  if (*Start == u'"') ++Start;
  UINTN Length = 0;
  // An element ends at a quote only when a space and another quote follow, so a quote within a
  // word stays part of it. The last element runs to the terminator, and its closing quote is
  // trimmed afterwards.
  while (Start[Length] != 0 && !(Start[Length] == u'"' && Start[Length + 1] == u' ' && Start[Length + 2] == u'"')) {
    ++Length;
  }
  while (Length != 0 && Start[Length - 1] == u'"') --Length;
  CHAR16* Value = StrnDup(Start, Length);
  Start += Length;
  if (*Start == u'"') ++Start;
  *Position = Start;
  return Value;
}
