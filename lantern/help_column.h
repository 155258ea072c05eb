// The help column at the right of the menu: the highlighted statement's help
// text, wrapped, and paged with "More" marks when it is longer than the menu.
#pragma once

#include "lantern/session.h"

// Paints page Session->HelpPage of the help and sets Session->HelpPages.
void PaintHelp(SESSION* Session);
