// The display engine's state: one instance, since the driver serves one form
// at a time. What lives between ShowForm calls (the highlight memory, the
// last form, the flags CloseDisplay sets, the re-entry flag, what the last
// result handed out) is here; the menu of one call lives in its session.
#pragma once

#include "lantern/highlight_memory.h"
#include "lantern/layout.h"
#include "platform/browser/display_records.h"

// The form set shown last: the menu area is cleared only for another one.
struct LAST_FORM {
  EFI_HII_HANDLE HiiHandle;
  EFI_GUID FormSetGuid;
  bool Known;
};

struct ENGINE {
  LAYOUT Layout;
  HIGHLIGHT_MEMORY Highlight;
  LAST_FORM LastForm;
  // Set by CloseDisplay (and at start): the next paint clears the whole area.
  bool ClearScreen;
  // A refresh or a repaired value ended the last call: the next one restores
  // the highlight from the memory whatever the form's focus says.
  bool ReEnter;
  // What the last result handed the browser lives until the next call: the
  // new value's buffer, and the string a typed password was written to.
  UINT8* ResultBuffer;
  UINTN ResultBufferSize;
  bool ResultBufferSecret;
  EFI_HII_HANDLE SecretStringHandle;
  EFI_STRING_ID SecretStringId;
};

extern ENGINE gEngine;

// Drops what the previous result handed out: the buffer is wiped (when it held
// a secret) and freed, the string a password was written to is emptied.
void ReleaseLastResult();
