// Strings of a form set's own package list, in the language the browser
// shows it in.
#pragma once

#include "browser/forms/form_set.h"

// A pool copy of the string the caller frees; nullptr when the package has
// none of that id in the form set's language, or memory ran out.
CHAR16* PackageText(FORM_SET* FormSet, EFI_STRING_ID Id);
