// The element set of `for %x in ...`.
#pragma once

#include "platform/runtime/str16.h"

// Appends each argument as one element, ' "element"' (an argument already in
// double quotes as it is); an argument with a wildcard becomes the full names
// of the files it matches, or stays itself when it matches none.
bool AppendSetElements(STRING_BUILDER& Set, CHAR16* const* Arguments, UINTN Count);

// The element at *Position of a set text as a new string (nullptr when out
// of memory); *Position moves past it.
CHAR16* NextSetElement(CHAR16** Position);
