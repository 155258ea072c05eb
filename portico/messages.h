// Portico's messages: the front page's strings registered once more on their
// own for the whole run, so that texts shown outside any form (the reset
// prompt, the missing browser) are there before the front page is and after
// it is gone.
#pragma once

#include "portico/front_page_strings.h"

EFI_STATUS AddMessages();
void RemoveMessages();

// The message in the platform's language, a new pool string; nullptr when it
// cannot be read.
CHAR16* MessageText(FRONT_PAGE_STRING Id);
