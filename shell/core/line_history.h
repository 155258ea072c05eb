// The command history of the line editor: at most 32 lines, oldest first, in
// gShellCore.CommandHistory.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/base.h"

constexpr UINTN COMMAND_HISTORY_LIMIT = 32;

struct HISTORY_LINE {
  LIST_ENTRY Link;
  CHAR16* Text;  // owned
};

// Appends a copy of Line; when the history already holds the limit, the
// oldest line goes first. Duplicates are kept. EFI_OUT_OF_RESOURCES leaves
// the history as it was.
EFI_STATUS AddHistoryLine(LIST_ENTRY* History, const CHAR16* Line);
void FreeHistory(LIST_ENTRY* History);
UINTN HistoryLength(const LIST_ENTRY* History);

// Walking the history from the line being typed. Position is the History head
// itself for the fresh line, else the link of the line shown.
struct HISTORY_WALK {
  LIST_ENTRY* History;
  LIST_ENTRY* Position;
};
// Up: from the fresh line the newest; then older, stopping at the oldest.
// Down: from the fresh line the oldest; then newer, stopping at the newest.
// nullptr when the history is empty.
const CHAR16* HistoryUp(HISTORY_WALK* Walk);
const CHAR16* HistoryDown(HISTORY_WALK* Walk);
