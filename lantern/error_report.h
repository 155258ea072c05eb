// The reports the browser asks for in place of a form (DISPLAY_FORM.Status):
// a message, and for some of them a choice whose answer becomes the result's
// action; a warning may close by itself after its time-out.
#pragma once

#include "platform/browser/display_records.h"

void ShowErrorReport(DISPLAY_FORM* Form, DISPLAY_RESULT* Result);
