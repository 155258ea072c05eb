/*
 * Keeps a list of pool buffers whose release is postponed, each held by a small entry of its own.
 * Recording passes ownership to the list, and releasing frees buffer and entry together.
 */
#include "shell/core/buffers_to_free.h"

#include "platform/runtime/pool.h"
#include "shell/core/core_state.h"

namespace {

struct BUFFER_TO_FREE {
  LIST_ENTRY Link;
  void* Buffer;
};

}  // namespace

void* RecordPoolBuffer(void* Buffer) {
  if (Buffer == nullptr) return nullptr;
  auto* Entry = PoolNew<BUFFER_TO_FREE>();
  if (Entry == nullptr) {
    FreePool(Buffer);
    return nullptr;
  }
  // Before start-up reset the core state the list head may still be zero.
  if (gShellCore.BuffersToFree.ForwardLink == nullptr) InitializeListHead(&gShellCore.BuffersToFree);
  Entry->Buffer = Buffer;
  InsertTailList(&gShellCore.BuffersToFree, &Entry->Link);
  return Buffer;
}

void ReleaseBuffersToFree(LIST_ENTRY* Head) {
  // A zero head was never initialised and holds nothing; walking it would follow a null link.
  if (Head->ForwardLink == nullptr) return;
  while (!IsListEmpty(Head)) {
    auto* Entry = BASE_CR(Head->ForwardLink, BUFFER_TO_FREE, Link);
    RemoveEntryList(&Entry->Link);
    FreePool(Entry->Buffer);
    FreePool(Entry);
  }
}
