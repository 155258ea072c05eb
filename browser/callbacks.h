// Calling a driver's configuration access Callback for a question: the value
// goes as the driver expects it for the question's type, and what the driver
// writes back into it (retrieve, changing, changed) becomes the question's
// value.
#pragma once

#include "browser/forms/form_set.h"

// Whether the question asks for callbacks and its form set has a driver to
// answer them.
bool WantsCallbacks(const FORM_SET* FormSet, const STATEMENT* Question);

// Calls Callback(Action) with the question's edit value (an action's
// configuration string, a reference's target). EFI_UNSUPPORTED without a
// driver; otherwise the driver's status, with *Request its action request
// (NONE when it gave none).
EFI_STATUS CallQuestion(FORM_SET* FormSet, STATEMENT* Question, EFI_BROWSER_ACTION Action,
                        EFI_BROWSER_ACTION_REQUEST* Request);
// The same with a string: Text as a string of the package, or string id 0 for
// null (passwords: the typed text, or the reset of the driver's state).
// The string is wiped again before returning.
EFI_STATUS CallWithText(FORM_SET* FormSet, STATEMENT* Question, EFI_BROWSER_ACTION Action, const CHAR16* Text,
                        EFI_BROWSER_ACTION_REQUEST* Request);
