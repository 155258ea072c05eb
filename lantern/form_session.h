// ShowForm: paints a form, runs the key loop until the user selected,
// changed or left something, and fills the result. CloseDisplay forgets the
// screen so that the next form is painted from scratch.
#pragma once

#include "platform/browser/display_records.h"

EFI_STATUS ShowForm(DISPLAY_FORM* Form, DISPLAY_RESULT* Result);
void CloseDisplay();
