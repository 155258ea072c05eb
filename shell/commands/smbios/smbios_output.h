// How the interpretation reaches the shell's standard output: formatted
// lines, and texts that come from the table, which are printed as text, never
// as a format or a colour mark-up.
#pragma once

#include "shell/lib/print.h"

template <typename... ARGS>
void SmbiosPrint(const CHAR8* Format, ARGS... Arguments) {
  (void)PrintAscii(Format, Arguments...);
}

// A string of the table: characters outside printable ASCII show as ".",
// and a "%" stays a "%".
void PrintTableText(const CHAR8* Text);

// The label of a field: the text, then a blank unless it ends in one or in a
// line end.
void PrintLabel(const CHAR8* Label);
