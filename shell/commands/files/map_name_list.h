// Searching a device's name list ("FS0:;HD0a65535a1:;BLK1:") as map does.
#pragma once

#include "platform/uefi/base.h"

// Whether an element of Names matches Pattern: as a case-insensitive wildcard
// pattern, or else exactly and case-sensitively. With StripNumber each element
// first loses its trailing digits and ":" (so "FS0:" compares as "FS").
BOOLEAN NameListContains(const CHAR16* Names, const CHAR16* Pattern, BOOLEAN Wildcard, BOOLEAN StripNumber);

// The first element matching Pattern (wildcard, whole element) among the
// elements after the first, as a new string; nullptr when none matches.
CHAR16* FindLaterName(const CHAR16* Names, const CHAR16* Pattern);

// Names without the element Removed (and its ";"; no trailing ";"), as a new
// string.
CHAR16* NameListWithout(const CHAR16* Names, const CHAR16* Removed);
