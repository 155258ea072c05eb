// Which of the two looks a form gets: the framed one, or the front page's
// (chosen by the form set's class GUID or by a subclass vendor extension),
// whose banner rows come from banner vendor extensions.
#pragma once

#include "lantern/layout.h"
#include "platform/browser/display_records.h"

constexpr UINTN BANNER_ROWS = 6;
constexpr UINTN BANNER_ALIGNMENTS = 3;

struct BANNERS {
  EFI_STRING_ID Title[BANNER_ROWS][BANNER_ALIGNMENTS];  // [line][left, centre, right]
};

// The style of Form, decided over all its statements first; then, for the
// front page only, the banners of every statement (nested and out-of-form
// ones included), wherever they stand relative to what decided the style.
DISPLAY_STYLE DetectDisplayStyle(const DISPLAY_FORM* Form, BANNERS* Banners);
