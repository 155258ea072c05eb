// One mirrored environment variable: making, finding and freeing entries.
#pragma once

#include "shell/core/environment.h"

inline ENV_VAR_ENTRY* EnvEntryOf(const LIST_ENTRY* Link) {
  return BASE_CR(const_cast<LIST_ENTRY*>(Link), ENV_VAR_ENTRY, Link);
}
// A new unlinked entry holding copies of Name and Value, or NULL.
ENV_VAR_ENTRY* NewEnvEntry(const CHAR16* Name, const CHAR16* Value, UINT32 Attributes);
// Frees an unlinked entry and its strings; NULL is accepted.
void FreeEnvEntry(ENV_VAR_ENTRY* Entry);
// Case-sensitive lookup in a list of entries.
ENV_VAR_ENTRY* FindEnvEntry(const LIST_ENTRY* Head, const CHAR16* Name);
