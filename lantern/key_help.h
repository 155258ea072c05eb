// The footer's key help: the hot keys, and the keys that act on the
// highlighted statement, in browsing or in editing form.
#pragma once

#include "lantern/session.h"

void PaintKeyHelp(const SESSION& Session);
