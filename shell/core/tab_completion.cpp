/*
 * Turns the line being typed into a search pattern and cycles through the names that match it.
 * StartTabCompletion splits the line, builds the pattern, and keeps the resulting file list in the
 * TAB_COMPLETION record; NextCompletion then hands out one name per call and moves the record's
 * cursor on. The list belongs to the record until EndTabCompletion frees it, which also happens at
 * the start of a new sequence.
 */
#include "shell/core/tab_completion.h"

#include "shell/lib/library_state.h"

namespace {

bool IsSeparator(CHAR16 Char) { return Char == u' ' || Char == u':' || Char == u'\\'; }

bool IsDotEntry(const CHAR16* Name) { return StrCmp(Name, u".") == 0 || StrCmp(Name, u"..") == 0; }

// Leading blanks are skipped and either letter case matches. Testing Index + 1 keeps both reads
// inside the line.
bool StartsWithCd(CHAR16_VIEW Line) {
  UINTN Index = 0;
  while (Index < Line.Length && Line[Index] == u' ') ++Index;
  return Index + 1 < Line.Length && CharToUpperAscii(Line[Index]) == u'C' &&
         CharToUpperAscii(Line[Index + 1]) == u'D';
}

bool IsDirectory(const EFI_SHELL_FILE_INFO* Entry) {
  return Entry->Info != nullptr && (Entry->Info->Attribute & EFI_FILE_DIRECTORY) != 0;
}

EFI_SHELL_FILE_INFO* EntryOf(LIST_ENTRY* Link) { return BASE_CR(Link, EFI_SHELL_FILE_INFO, Link); }

bool IsOffered(const EFI_SHELL_FILE_INFO* Entry, bool DirectoriesOnly) {
  return Entry->FileName != nullptr && !IsDotEntry(Entry->FileName) && (!DirectoriesOnly || IsDirectory(Entry));
}

// The first offered entry at or after Link, going round the list once;
// nullptr when the list offers nothing. The list stays whole, so that it is
// freed the way the shell protocol handed it out.
LIST_ENTRY* FindOffered(const TAB_COMPLETION* Completion, LIST_ENTRY* Link) {
  LIST_ENTRY* Head = &Completion->List->Link;
  // The first pass runs from Link to the end, the second over the whole list from its first entry.
  // If Link is the head itself, which is no file entry, the first pass does nothing. A sole
  // offered entry is thus found again when the search starts behind it.
  for (UINTN Step = 0; Step < 2; ++Step) {
    for (; Link != Head; Link = Link->ForwardLink) {
      if (IsOffered(EntryOf(Link), Completion->DirectoriesOnly)) return Link;
    }
    Link = Head->ForwardLink;
  }
  return nullptr;
}

}  // namespace

UINTN FindCompletionStart(CHAR16_VIEW Line, UINTN* WordStart) {
  UINTN Word = 0;
  bool Quoted = false;
  // For the line type "my dir\fi the blank at 4 puts Word at 5; the one at 8 is inside quotes and
  // does not split. The second loop then moves Part to 9 after that blank and to 13 after the
  // backslash, so only "fi" is replaced.
  for (UINTN Index = 0; Index < Line.Length; ++Index) {
    if (Line[Index] == u'"') Quoted = !Quoted;
    if (Line[Index] == u' ' && !Quoted) Word = Index + 1;
  }
  UINTN Part = Word;
  for (UINTN Index = Word; Index < Line.Length; ++Index) {
    if (IsSeparator(Line[Index])) Part = Index + 1;
  }
  if (WordStart != nullptr) *WordStart = Word;
  return Part;
}

CHAR16* BuildCompletionPattern(CHAR16_VIEW Word, const CHAR16* CurrentDir) {
  STRING_BUILDER Pattern;
  bool HasColon = false;
  for (UINTN Index = 0; Index < Word.Length; ++Index) HasColon = HasColon || Word[Index] == u':';
  // With the current directory FS0:\efi, the word \bo gives FS0:\bo* and the word bo gives
  // FS0:\efi\bo*. The test for an empty directory also keeps Length - 1 below from wrapping.
  if (!HasColon && CurrentDir != nullptr && CurrentDir[0] != 0) {
    if (Word.Length != 0 && Word[0] == u'\\') {
      const CHAR16* Colon = StrChr(CurrentDir, u':');
      const UINTN Length = Colon == nullptr ? StrLen(CurrentDir) : static_cast<UINTN>(Colon - CurrentDir) + 1;
      if (!Pattern.TryAppend(CHAR16_VIEW(CurrentDir, Length))) return nullptr;
    } else {
      if (!Pattern.TryAppend(CurrentDir)) return nullptr;
      const UINTN Length = StrLen(CurrentDir);
      if (CurrentDir[Length - 1] != u'\\' && !Pattern.TryAppendChar(u'\\')) return nullptr;
    }
  }
  for (UINTN Index = 0; Index < Word.Length; ++Index) {
    if (Word[Index] != u'"' && !Pattern.TryAppendChar(Word[Index])) return nullptr;
  }
  if (!Pattern.TryAppendChar(u'*')) return nullptr;
  return Pattern.Release();
}

BOOLEAN StartTabCompletion(TAB_COMPLETION* Completion, CHAR16_VIEW Line) {
  // Frees the list of an earlier sequence, so List must be nullptr or a live list on entry, never
  // uninitialised.
  EndTabCompletion(Completion);
  if (gEfiShellProtocol == nullptr) return FALSE;
  UINTN WordStart = 0;
  const UINTN PartStart = FindCompletionStart(Line, &WordStart);
  POOL_PTR<CHAR16> Pattern(BuildCompletionPattern(Line.From(WordStart), gEfiShellProtocol->GetCurDir(nullptr)));
  if (!Pattern) return FALSE;
  EFI_SHELL_FILE_INFO* List = nullptr;
  if (EFI_ERROR(gEfiShellProtocol->FindFiles(Pattern.Get(), &List)) || List == nullptr) return FALSE;
  Completion->List = List;
  // List and DirectoriesOnly must be set before FindOffered, which reads both.
  Completion->DirectoriesOnly = StartsWithCd(Line);
  Completion->Next = FindOffered(Completion, List->Link.ForwardLink);
  Completion->PartStart = PartStart;
  if (Completion->Next != nullptr) return TRUE;
  EndTabCompletion(Completion);
  return FALSE;
}

BOOLEAN IsTabCompletionActive(const TAB_COMPLETION* Completion) { return Completion->List != nullptr; }

const CHAR16* NextCompletion(TAB_COMPLETION* Completion) {
  if (Completion->List == nullptr || Completion->Next == nullptr) return nullptr;
  const CHAR16* Name = EntryOf(Completion->Next)->FileName;
  // The cursor moves on before the name is returned. The name still belongs to the list, so it is
  // valid only until EndTabCompletion.
  Completion->Next = FindOffered(Completion, Completion->Next->ForwardLink);
  return Name;
}

void EndTabCompletion(TAB_COMPLETION* Completion) {
  if (Completion->List != nullptr) (void)gEfiShellProtocol->FreeFileList(&Completion->List);
  Completion->List = nullptr;
  Completion->Next = nullptr;
  Completion->PartStart = 0;
  Completion->DirectoriesOnly = FALSE;
}
