// dmpstore's walk of the store: every variable that the selection matches is
// shown, deleted or appended to the save file, from the last name the
// firmware enumerates back to the first. All names are collected before the
// first variable is acted on, so deleting cannot disturb the enumeration.
#pragma once

#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_status.h"

// Which variables dmpstore acts on.
struct VARIABLE_SELECTION {
  const CHAR16* Pattern;  // a name pattern (MetaiMatch); nullptr: every name
  const EFI_GUID* Guid;   // nullptr: every vendor
  BOOLEAN Matches(const CHAR16* Name, const EFI_GUID& Vendor) const;
};

enum WALK_MODE { WALK_DISPLAY, WALK_DELETE, WALK_SAVE };

struct WALK_REQUEST {
  VARIABLE_SELECTION Selection;
  WALK_MODE Mode;
  SHELL_FILE_HANDLE SaveFile;  // for WALK_SAVE
  BOOLEAN Sfo;
};

// Sets *Found when any variable matched. SHELL_ABORTED at a break request;
// otherwise the status of the last variable acted on that failed
// (VariableFailureStatus), else SHELL_DEVICE_ERROR (SHELL_OUT_OF_RESOURCES)
// for an enumeration that failed, which is reported with its own message,
// else SHELL_SUCCESS.
SHELL_STATUS WalkVariables(const WALK_REQUEST& Request, BOOLEAN* Found);
