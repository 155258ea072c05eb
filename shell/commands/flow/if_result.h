// Where a script goes on after the condition of an `if`.
#pragma once

// TRUE: the line after the `if` runs next. FALSE: the first line of the
// matching `else` branch, or the line after the matching `endif`, becomes
// current. FALSE when no such line follows.
bool ApplyIfResult(bool Result);
