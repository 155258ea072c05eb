// Moving the highlight through the menu and scrolling it: the first
// highlight of a call, up and down with wrap-around, whole pages, and the
// parts of a date or time.
#pragma once

#include "lantern/session.h"

// Chooses the highlight and the top row when the menu has been built: the
// remembered ones, or the form's focus, or the first selectable entry.
void ChooseInitialHighlight(SESSION* Session);

void MoveUp(SESSION* Session);
void MoveDown(SESSION* Session);
void PageUp(SESSION* Session);
void PageDown(SESSION* Session);
// Between the parts of a date or time; false when there is nowhere to go.
bool MoveLeft(SESSION* Session);
bool MoveRight(SESSION* Session);
