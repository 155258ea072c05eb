/*
 * Keeps the typed lines in a circular list, newest at the tail, and steps a HISTORY_WALK through
 * it. The list head marks both ends, so a step that would reach it stays on the current line. A
 * walk points straight into the list, so it must not be used after AddHistoryLine or FreeHistory
 * has freed its line.
 */
#include "shell/core/line_history.h"

#include "platform/runtime/str16.h"

namespace {

HISTORY_LINE* LineOf(LIST_ENTRY* Link) { return BASE_CR(Link, HISTORY_LINE, Link); }

void FreeLine(HISTORY_LINE* Line) {
  RemoveEntryList(&Line->Link);
  FreePool(Line->Text);
  FreePool(Line);
}

}  // namespace

EFI_STATUS AddHistoryLine(LIST_ENTRY* History, const CHAR16* Line) {
  auto* Entry = PoolNew<HISTORY_LINE>();
  if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
  // Copied before any old line is dropped, so a failure here costs none.
  Entry->Text = StrDup(Line);
  if (Entry->Text == nullptr) {
    FreePool(Entry);
    return EFI_OUT_OF_RESOURCES;
  }
  while (HistoryLength(History) >= COMMAND_HISTORY_LIMIT) FreeLine(LineOf(History->ForwardLink));
  InsertTailList(History, &Entry->Link);
  return EFI_SUCCESS;
}

void FreeHistory(LIST_ENTRY* History) {
  while (!IsListEmpty(History)) FreeLine(LineOf(History->ForwardLink));
}

UINTN HistoryLength(const LIST_ENTRY* History) {
  UINTN Count = 0;
  for (const LIST_ENTRY* Link = History->ForwardLink; Link != History; Link = Link->ForwardLink) ++Count;
  return Count;
}

// With A, B and C added in that order, repeated calls give C, B, A, A.
const CHAR16* HistoryUp(HISTORY_WALK* Walk) {
  if (IsListEmpty(Walk->History)) return nullptr;
  if (Walk->Position == Walk->History) {
    Walk->Position = Walk->History->BackLink;
  } else if (Walk->Position->BackLink != Walk->History) {
    Walk->Position = Walk->Position->BackLink;
  }
  return LineOf(Walk->Position)->Text;
}

// Once a line is shown, no step leads back to the fresh line.
const CHAR16* HistoryDown(HISTORY_WALK* Walk) {
  if (IsListEmpty(Walk->History)) return nullptr;
  if (Walk->Position == Walk->History) {
    Walk->Position = Walk->History->ForwardLink;
  } else if (Walk->Position->ForwardLink != Walk->History) {
    Walk->Position = Walk->Position->ForwardLink;
  }
  return LineOf(Walk->Position)->Text;
}
