// The shell environment: UEFI variables under the shell's environment GUID,
// mirrored in memory for fast lookup. A variable N = V is stored as (N, GUID)
// with V in UCS-2 without its terminator; attributes 2 (volatile) or 3
// (non-volatile). Names compare case-sensitively.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/base.h"

struct ENV_VAR_ENTRY {
  LIST_ENTRY Link;
  CHAR16* Name;   // owned
  CHAR16* Value;  // owned, terminated
  UINT32 Attributes;
};

// The mirror, in load order with new names appended; rebuilt whenever a lookup
// finds in the store a name it does not hold.
const LIST_ENTRY* GetEnvironmentList();
// Loads the mirror from the store (start-up) and frees it (exit).
EFI_STATUS InitializeEnvironment();
void FreeEnvironment();

// A new copy of the value (the caller frees it; the protocol layer records it
// in the buffers-to-free list), or NULL when absent or out of memory. Without a
// name: every mirrored name, each terminated, then one more NUL.
CHAR16* GetEnvEx(const CHAR16* Name, UINT32* Attributes);
inline CHAR16* GetEnv(const CHAR16* Name) { return GetEnvEx(Name, nullptr); }

// The protocol's setter: refuses the names the shell owns ("nonesting" too,
// unless the shell was started with "-nonest").
EFI_STATUS SetEnv(const CHAR16* Name, const CHAR16* Value, BOOLEAN Volatile);
// The names the shell itself keeps current (lasterror, cwd, ...), which SetEnv
// refuses to change.
BOOLEAN IsProtectedName(const CHAR16* Name);
// The shell's own setter. An empty or NULL value deletes the variable. A failed
// write keeps the old value in the store and in the mirror.
EFI_STATUS SetEnvInternal(const CHAR16* Name, const CHAR16* Value, BOOLEAN Volatile);

// Reads every variable of the environment GUID into Head (a fresh list head).
EFI_STATUS LoadEnvironmentList(LIST_ENTRY* Head);
void FreeEnvironmentList(LIST_ENTRY* Head);
// Puts List's variables in the store in place of the current volatile ones and
// frees List; the mirror is reloaded afterwards. Non-volatile variables are
// never deleted: a name the list defines keeps its non-volatile attributes and
// takes the list's value.
EFI_STATUS ReplaceEnvironment(LIST_ENTRY* List);
// Block: a NULL-terminated array of "name=value" strings, made volatile.
EFI_STATUS ApplyEnvironmentBlock(const CHAR16* const* Block);
