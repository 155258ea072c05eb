// What surrounds the menu: the title box and the footer box of the framed
// style, the banner rows and footer of the front page, and the status line
// with its two marks.
#pragma once

#include "lantern/session.h"

enum class STATUS_MARK : UINT8 { INPUT_ERROR, CHANGED };

// Clears the whole area first when CloseDisplay asked for it or the form is
// modal (which gets no frame), then paints the frame and the status line.
void PaintFrame(const SESSION& Session);
// Shows or erases one mark of the status line.
void ShowStatus(const LAYOUT& Layout, STATUS_MARK Mark, bool On);
