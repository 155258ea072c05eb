// Finding the form sets that other drivers (and Portico's own pages)
// registered, by a class GUID their first form set opcode lists: how the front
// page finds its pages and the device manager the drivers' setup pages.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/uefi/protocols/hii.h"
#include "platform/uefi/protocols/hii_form_types.h"

// What the first form set opcode of a list says, and who registered the list.
struct FORM_SET_INFO {
  EFI_HII_HANDLE List;
  EFI_GUID Guid;
  EFI_STRING_ID Title;
  EFI_STRING_ID Help;
  EFI_HANDLE Driver;  // nullptr when the database cannot say
};

struct FORM_SET_LIST {
  POOL_PTR<FORM_SET_INFO> Items;
  UINTN Count = 0;
};

// Every package list whose first form set lists Class among its class GUIDs,
// in database order; a list whose forms package is damaged is left out.
// EFI_OUT_OF_RESOURCES only.
STATUS_OR<FORM_SET_LIST> FindFormSetsOfClass(const EFI_GUID& Class);

// The first form set opcode of a forms package's opcode stream, read within
// Size bytes: false when there is none or it is cut short.
bool ReadFirstFormSet(const UINT8* Ifr, UINTN Size, EFI_GUID* Guid, EFI_STRING_ID* Title, EFI_STRING_ID* Help,
                      EFI_GUID* Classes, UINTN* ClassCount);

// The text of the device path of the handle that registered a list (the
// whole path, so that it converts back); nullptr when there is none.
CHAR16* DriverPathText(EFI_HANDLE Driver);
