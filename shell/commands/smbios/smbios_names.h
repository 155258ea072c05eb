// How the interpretation prints enumerated values and bits from the compact
// name tables (shell/lib/name_list.h).
#pragma once

#include "shell/lib/name_list.h"

// "Label name\n": the message, a blank unless it ends in one, then the name
// of Value, or "Undefined Value" when it has none.
void PrintValueName(const CHAR8* Label, const NAME_LIST& List, UINTN Value);
// The message and the name as above, for a name chosen by the caller.
void PrintLabelledName(const CHAR8* Label, const CHAR8* Name);

// "Label" and the names of Value's set bits (bit numbers counted from the
// list's First) joined by " | ", "No Info" when none of them is set, a note
// of the set bits the list names not, and "\n".
void PrintBitNames(const CHAR8* Label, const NAME_LIST& List, UINT64 Value);
// One line for each set bit the list names.
void PrintBitLines(const NAME_LIST& List, UINT64 Value);
