// Default values of questions: from their default opcodes (a value or an
// expression), or from default flags (a one-of's options, a checkbox's own).
#pragma once

#include "browser/forms/form_set.h"
#include "browser/question_scope.h"

// Sets the question's edit value to its default of DefaultId; false when it
// has none.
bool ApplyDefault(FORM_SET* FormSet, STATEMENT* Question, EFI_DEFAULT_ID DefaultId);
// Every question of the scope that has a default of DefaultId gets it.
void ApplyDefaults(FORM_SET* FormSet, const QUESTION_SCOPE& Scope, EFI_DEFAULT_ID DefaultId);
// A value for a question whose store gave none: its standard default, else
// the first option (one-of), the options in their order (ordered list), the
// minimum (numeric), zero otherwise.
void SetStartingValue(FORM_SET* FormSet, STATEMENT* Question);
