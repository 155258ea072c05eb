// The front page: its form set (banner, language, links to every page of the
// front-page class, Continue and Reset), shown with one SendForm.
#pragma once

#include "platform/uefi/protocols/form_browser2.h"

// The GUIDs every page that the front page links to lists as a class.
inline constexpr EFI_GUID FRONT_PAGE_CLASS_GUID = {
    0xe58809f8, 0xfbc1, 0x48e2, {0x88, 0x3a, 0xa3, 0x0f, 0xdc, 0x4b, 0x44, 0x1e}};

// Registers the front page, fills it, shows it and removes it again. True
// in *ResetRequested when the browser asked for a reset on leaving.
EFI_STATUS ShowFrontPage(const EFI_FORM_BROWSER2_PROTOCOL* Browser, bool* ResetRequested);
