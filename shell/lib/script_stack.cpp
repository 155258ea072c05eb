/*
 * Keeps running scripts on a singly linked stack, whose top is the current script.
 */
#include "shell/lib/script_stack.h"

#include "platform/runtime/pool.h"

namespace {

struct SCRIPT_STACK_ENTRY {
  SCRIPT_STACK_ENTRY* Older;
  SHELL_SCRIPT_FILE* Script;
};

constinit SCRIPT_STACK_ENTRY* gNewestScript = nullptr;

}  // namespace

SHELL_SCRIPT_FILE* GetCurrentScript() { return gNewestScript != nullptr ? gNewestScript->Script : nullptr; }

EFI_STATUS PushScript(SHELL_SCRIPT_FILE* Script) {
  auto* Entry = PoolNew<SCRIPT_STACK_ENTRY>();
  // Nothing is linked yet, so the stack is unchanged when this fails.
  if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
  Entry->Older = gNewestScript;
  Entry->Script = Script;
  gNewestScript = Entry;
  return EFI_SUCCESS;
}

void PopScript() {
  SCRIPT_STACK_ENTRY* Entry = gNewestScript;
  if (Entry == nullptr) return;
  // Unlinked before the frees, so gNewestScript never points at a freed entry.
  gNewestScript = Entry->Older;
  FreeScriptFile(Entry->Script);
  FreePool(Entry);
}
