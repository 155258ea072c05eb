/*
 * Allocates a loop state as one block with copies of its texts behind the record, so the caller's
 * strings may go away and a single FreePool releases everything.
 */
#include "shell/commands/flow/for_loop_state.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

FOR_LOOP_STATE* CreateForLoopState(const CHAR16* SetText, const CHAR16* VariableName) {
  const UINTN SetSize = SetText != nullptr ? StrSize(SetText) : 0;
  const UINTN NameSize = StrSize(VariableName);
  // Zeroed, so a range keeps null set pointers and Step is 0 until the caller sets it.
  auto* State = static_cast<FOR_LOOP_STATE*>(AllocateZeroPool(sizeof(FOR_LOOP_STATE) + SetSize + NameSize));
  if (State == nullptr) return nullptr;
  State->Signature = FOR_LOOP_SIGNATURE;
  auto* Storage = reinterpret_cast<CHAR16*>(State + 1);
  if (SetText != nullptr) {
    CopyMem(Storage, SetText, SetSize);
    State->SetText = Storage;
    State->SetPosition = Storage;
    // SetSize is in bytes, Storage moves in characters: ' "a" "b"' with its terminator takes 18
    // bytes, so the name starts 9 characters on.
    Storage += SetSize / sizeof(CHAR16);
  }
  CopyMem(Storage, VariableName, NameSize);
  State->VariableName = Storage;
  return State;
}
