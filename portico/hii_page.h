// A form set of Portico's own as the browser finds it: a handle with a vendor
// device path and the configuration access protocol, and the package list
// (forms and strings) registered for that handle. Each page embeds one and
// finds itself again from the protocol the browser calls (PageOf).
#pragma once

#include "platform/hii/string_package.h"
#include "platform/runtime/list.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/hii_config_access.h"

#pragma pack(push, 1)
struct PAGE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Vendor;  // hardware vendor node
  EFI_GUID Guid;
  EFI_DEVICE_PATH_PROTOCOL End;
};
#pragma pack(pop)
static_assert(sizeof(PAGE_DEVICE_PATH) == 24);

using PAGE_CALLBACK = EFI_STATUS (*)(EFI_BROWSER_ACTION Action, EFI_QUESTION_ID Question, UINT8 Type,
                                     EFI_IFR_TYPE_VALUE* Value, EFI_BROWSER_ACTION_REQUEST* Request);

struct HII_PAGE {
  EFI_HII_CONFIG_ACCESS_PROTOCOL Access;
  PAGE_DEVICE_PATH Path;
  PAGE_CALLBACK Callback;
  EFI_HANDLE DriverHandle;
  EFI_HII_HANDLE Strings;  // the package list: forms and strings
};

// Installs the path and the configuration access on a new handle and
// registers the forms (Ifr) with the string tables under ListGuid. On failure
// nothing stays installed.
EFI_STATUS RegisterPage(HII_PAGE* Page, const EFI_GUID& PathGuid, const EFI_GUID& ListGuid, const UINT8* Ifr,
                        UINTN IfrSize, const HII_STRING_TABLE* Tables, UINTN TableCount, PAGE_CALLBACK Callback);
// Removes the package list and the protocols; a page never registered, or
// already removed, is left as it is.
void UnregisterPage(HII_PAGE* Page);

// What every page answers for its configuration: it keeps no store of its
// own, so there is nothing to extract or route.
EFI_STATUS EFIAPI PageExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Request,
                                    const CHAR16** Progress, EFI_STRING* Results);
EFI_STATUS EFIAPI PageRouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Configuration,
                                  const CHAR16** Progress);
