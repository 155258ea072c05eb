// The editors of the questions: each changes the highlighted question's value
// and puts the new one in the result.
#pragma once

#include "lantern/session.h"

// '+' and '-' in the menu step a numeric, date or time once instead of
// opening its editor.
enum class STEP : UINT8 { NONE, UP, DOWN };

// Edits the highlighted question. EFI_SUCCESS with the result's Input filled;
// EFI_DEVICE_ERROR when the user cancelled or nothing changed (the form is
// painted again without a result); other errors as they come.
EFI_STATUS EditQuestion(SESSION* Session, STEP Step);

// The editors behind it, one per kind of question.
EFI_STATUS ToggleCheckBox(SESSION* Session, UINTN Index);
EFI_STATUS SelectOption(SESSION* Session, UINTN Index);
EFI_STATUS EditInline(SESSION* Session, UINTN Index, STEP Step);
EFI_STATUS EditString(SESSION* Session, UINTN Index);
EFI_STATUS EditPassword(SESSION* Session, UINTN Index);
