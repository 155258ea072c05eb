/*
 * Remembers the highlighted and top rows of a form and finds them again in a menu built later. A
 * row is recorded by question id or, when that is 0, by a copy of its opcode bytes and its place
 * among identical ones. FindRememberedRow counts by the same rule, so the two must change
 * together. It does not compare forms; RemembersForm does that.
 */
#include "lantern/highlight_memory.h"

#include "lantern/menu.h"
#include "lantern/opcode_view.h"
#include "platform/runtime/pool.h"

namespace {

bool HasQuestionHeader(UINT8 Code) {
  return IsQuestionOpCode(Code) || Code == EFI_IFR_ACTION_OP || Code == EFI_IFR_REF_OP;
}

bool SameBytes(const MENU_ENTRY& Entry, const UINT8* Bytes, UINTN Length) {
  return Entry.Op.Length() == Length && CompareMem(Entry.Op.Bytes(), Bytes, Length) == 0;
}

// How many first entries before Index hold the same opcode bytes.
UINTN IdenticalBefore(const MENU& Menu, UINTN Index) {
  const MENU_ENTRY& Entry = Menu.Entries[Index];
  UINTN Count = 0;
  for (UINTN I = 0; I < Index; ++I) {
    // One statement can fill several entries, so only its first is counted. The third of three
    // identical statements gets 2.
    if (Menu.Entries[I].Sequence == 0 && SameBytes(Menu.Entries[I], Entry.Op.Bytes(), Entry.Op.Length())) ++Count;
  }
  return Count;
}

// The row owns its copy. Clearing it drops the freed pointer, which a later Release would
// otherwise free again.
void Release(REMEMBERED_ROW* Row) {
  FreePool(Row->OpCode);
  *Row = {};
}

void Record(REMEMBERED_ROW* Row, const MENU& Menu, UINTN Index) {
  Release(Row);
  const MENU_ENTRY& Entry = Menu.Entries[Index];
  Row->QuestionId = QuestionIdOf(Entry.Statement);
  if (Row->QuestionId != 0) return;
  // Without memory for the copy the row is simply not found again.
  Row->OpCode = static_cast<UINT8*>(AllocateCopyPool(Entry.Op.Bytes(), Entry.Op.Length()));
  // A failed copy leaves a null pointer and length 0, which FindRememberedRow never matches.
  Row->OpCodeLength = Row->OpCode == nullptr ? 0 : Entry.Op.Length();
  Row->Index = IdenticalBefore(Menu, Index);
}

}  // namespace

EFI_QUESTION_ID QuestionIdOf(const DISPLAY_STATEMENT* Statement) {
  const OPCODE_VIEW Op = OPCODE_VIEW::Of(Statement);
  return HasQuestionHeader(Op.Code()) ? Op.QuestionId() : 0;
}

void RememberHighlight(HIGHLIGHT_MEMORY* Memory, const DISPLAY_FORM* Form, const MENU& Menu, UINTN HighlightIndex,
                       UINTN TopIndex, UINTN TopHiddenLines) {
  // An empty menu ends up here too, so an old place is not kept for it.
  if (HighlightIndex >= Menu.Count || TopIndex >= Menu.Count) {
    ForgetHighlight(Memory);
    return;
  }
  Memory->Valid = true;
  Memory->HiiHandle = Form->HiiHandle;
  Memory->FormId = Form->FormId;
  Record(&Memory->Highlight, Menu, HighlightIndex);
  Record(&Memory->Top, Menu, TopIndex);
  Memory->TopHiddenLines = TopHiddenLines;
}

void ForgetHighlight(HIGHLIGHT_MEMORY* Memory) {
  Release(&Memory->Highlight);
  Release(&Memory->Top);
  *Memory = {};
}

bool RemembersForm(const HIGHLIGHT_MEMORY& Memory, const DISPLAY_FORM* Form) {
  // A form id is unique only within its form set, so the handle must match as well.
  return Memory.Valid && Memory.HiiHandle == Form->HiiHandle && Memory.FormId == Form->FormId;
}

bool FindRememberedRow(const REMEMBERED_ROW& Row, const MENU& Menu, UINTN* Index) {
  UINTN Identical = 0;
  for (UINTN I = 0; I < Menu.Count; ++I) {
    const MENU_ENTRY& Entry = Menu.Entries[I];
    if (Entry.Sequence != 0) continue;
    bool Match;
    if (Row.QuestionId != 0) {
      Match = QuestionIdOf(Entry.Statement) == Row.QuestionId;
    } else {
      // The order of the tests matters: Identical goes up only after the bytes matched. With
      // Row.Index 2 the first two matches are passed over and the third is taken.
      Match = Row.OpCode != nullptr && SameBytes(Entry, Row.OpCode, Row.OpCodeLength) && Identical++ == Row.Index;
    }
    if (Match) {
      *Index = I;
      return true;
    }
  }
  return false;
}

bool FindStatement(const MENU& Menu, const DISPLAY_STATEMENT* Statement, UINTN* Index) {
  for (UINTN I = 0; I < Menu.Count; ++I) {
    // Statements are compared by address, so Statement must come from the form this menu was built
    // for.
    if (Menu.Entries[I].Statement == Statement) {
      *Index = I;
      return true;
    }
  }
  return false;
}
