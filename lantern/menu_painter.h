// Painting the menu: each entry's prompt and value columns from the top row
// down, the scroll arrows, and blanks below the last entry.
#pragma once

#include "lantern/session.h"

// Paints every visible entry; the highlighted one in the highlight colour.
// When a one-of or ordered-list value matches none of its options, painting
// stops, the repair dialog has been shown and the repaired value is in the
// result: EFI_NOT_FOUND. EFI_OUT_OF_RESOURCES when a text cannot be built.
EFI_STATUS PaintMenu(SESSION* Session);
