// The question the browser asks before it leaves a form set with changes.
#pragma once

#include "platform/uefi/base.h"

// FORM_ACTION_SUBMIT (Y), FORM_ACTION_DISCARD (N) or FORM_ACTION_NONE (Esc).
UINTN AskSaveChanges();
