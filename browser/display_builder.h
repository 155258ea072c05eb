// The DISPLAY_FORM records the renderer paints a form from: the statements the
// conditions leave visible, with their current values, options and
// attributes, the statements outside the form body, the hot keys, and for an
// error report the record of the check that failed. Every record lives in the
// caller's arena and points into the form set's own copy of its opcodes.
#pragma once

#include "browser/forms/form_set.h"
#include "platform/browser/display_records.h"

struct DISPLAY_REQUEST {
  FORM_SET* FormSet;
  FORM* Form;  // null for an error report about a form that is not there
  EFI_FORM_ID FormId;
  const EFI_SCREEN_DESCRIPTOR* Area;
  EFI_EVENT RefreshEvent;
  BOOLEAN Modified;
  // The statement to highlight (by question id when it has one), or none.
  const STATEMENT* Focus;
  // An error report (DISPLAY_STATUS_*), 0 for none; Check is the failing
  // check's opcode, shown as the focus record.
  UINT32 Status;
  const UINT8* Check;
  const CHAR16* ErrorText;
};

// The renderer's statement record with the browser's own beside it.
struct DISPLAY_ENTRY {
  DISPLAY_STATEMENT Display;
  STATEMENT* Source;
};

EFI_STATUS BuildDisplayForm(ARENA& Arena, const DISPLAY_REQUEST& Request, DISPLAY_FORM** Form);
// The statement a record of Form stands for; nullptr for a pointer that is no
// statement record of Form (a renderer's stray pointer is never followed).
STATEMENT* SourceOf(DISPLAY_FORM* Form, DISPLAY_STATEMENT* Statement);
// Whether a statement is shown at all (no suppress-if or disable-if holds).
bool IsShown(FORM_SET* FormSet, STATEMENT* Statement);
// Whether the user may change it: shown, not grayed out, not locked or read-only.
bool IsEditable(FORM_SET* FormSet, STATEMENT* Statement);
