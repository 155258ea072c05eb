#include "portico/pages.h"

#include "portico/boot_manager_page.h"
#include "portico/device_manager_page.h"

namespace {

// In the order they are set up; they are torn down the other way round.
constexpr PORTICO_PAGE PAGES[] = {
    {SetUpDeviceManager, TearDownDeviceManager},
    {SetUpBootManager, TearDownBootManager},
};

}  // namespace

void SetUpPages() {
  for (const PORTICO_PAGE& Page : PAGES) (void)Page.Setup();
}

void TearDownPages() {
  for (UINTN I = sizeof(PAGES) / sizeof(PAGES[0]); I > 0; --I) PAGES[I - 1].TearDown();
}
