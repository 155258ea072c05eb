// The normal form of a shell path, used wherever a path is compared, searched
// or split: "\" separators, no empty, "." or resolvable ".." elements.
#pragma once

#include "platform/uefi/base.h"

// Cleans Path in place (the result is never longer). "/" becomes "\", runs of
// "\" become one, "." elements go, and ".." removes the element before it. A
// path that starts at a volume ("FS0:...") or at a root ("\...") never climbs
// above that root: a ".." there is dropped, and the mapping name always stays.
// Only a relative path keeps leading ".." elements it cannot resolve. A path
// that ended in "\", "\." or "\.." keeps one trailing "\".
void CleanPath(CHAR16* Path);
