// A file held in pool memory: the buffer between two stages of a pipe.
#pragma once

#include "shell/core/file_handle.h"

struct MEM_FILE {
  EFI_FILE_PROTOCOL File;
  UINT8* Buffer;  // owned
  UINTN Position;
  UINTN BufferSize;  // allocated bytes
  BOOLEAN Unicode;   // FALSE: UCS-2 written is stored as ASCII
  UINTN FileSize;
};

// A Unicode memory file starts with the byte-order mark in its buffer (size 2,
// position 2); an ASCII one starts empty. nullptr when out of memory. Close
// (or Delete) frees the buffer and the handle.
EFI_FILE_PROTOCOL* CreateMemFile(BOOLEAN Unicode);
