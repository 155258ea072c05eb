// Strings that the shell protocol hands out but keeps owning (GetEnv, GetAlias,
// GetCurDir, GetMapFromDevicePath, GetGuidName): recorded here and released
// before the next prompt, so callers never free them.
#pragma once

#include "platform/runtime/list.h"

// Records Buffer in gShellCore.BuffersToFree and returns it. When the record
// cannot be made the buffer is freed and nullptr returned, so a caller never
// receives a string that nobody will release. nullptr in, nullptr out.
template <typename T>
T* RecordBufferToFree(T* Buffer);
void* RecordPoolBuffer(void* Buffer);

template <typename T>
T* RecordBufferToFree(T* Buffer) {
  return static_cast<T*>(RecordPoolBuffer(const_cast<void*>(static_cast<const void*>(Buffer))));
}

// Frees every buffer recorded in the list Head and leaves it empty.
void ReleaseBuffersToFree(LIST_ENTRY* Head);
