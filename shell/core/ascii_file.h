// A wrapper that lets UCS-2 readers and writers use an ASCII file.
#pragma once

#include "shell/core/file_handle.h"

struct ASCII_FILE {
  EFI_FILE_PROTOCOL File;
  EFI_FILE_PROTOCOL* Wrapped;  // owned: closed with the wrapper
  // The mark was handed out for position 0; a reader with room for one
  // character at a time would otherwise get the mark for ever.
  BOOLEAN BomDelivered;
};

// Read widens the file's bytes to UCS-2 (a read from position 0 begins with
// the byte-order mark); Write narrows UCS-2 text to bytes. Every other member
// goes to the wrapped file. nullptr when out of memory (Wrapped stays open
// and the caller's).
EFI_FILE_PROTOCOL* CreateAsciiFileWrapper(EFI_FILE_PROTOCOL* Wrapped);
