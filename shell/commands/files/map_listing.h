// The listings of map: one device's names and path, and the whole table.
#pragma once

#include "platform/uefi/protocols/shell_status.h"

struct MAP_LISTING {
  BOOLEAN Verbose;
  BOOLEAN Consistent;  // show devices under their consistent names
  BOOLEAN Normal;      // show devices that have FS or BLK names
  const CHAR16* Type;  // a pattern such as "hd*", or nullptr
  BOOLEAN Sfo;
  const CHAR16* Name;  // one mapping name to show, or nullptr
  BOOLEAN Header;
};

// Every file system, then every block device without one. Reports its own
// errors; "nothing to show" is reported but not an error.
SHELL_STATUS ShowMappings(const MAP_LISTING& Listing);
