// The pages Portico registers beside the front page, each a form set of the
// front-page class that the front page links to. They are set up before the
// front page is built and torn down after it is gone.
#pragma once

#include "platform/uefi/base.h"

struct PORTICO_PAGE {
  // Registers the page's packages and configuration access. A page whose
  // registration fails is simply not linked from the front page.
  EFI_STATUS (*Setup)();
  // Removes what Setup registered and frees the page's menus.
  void (*TearDown)();
};

void SetUpPages();
void TearDownPages();
