/*
 * Keeps one package list handle in gMessages: MessageText reads from it between AddMessages and
 * RemoveMessages, and gives nullptr while the handle is null.
 */
#include "portico/messages.h"

#include "portico/package_strings.h"

namespace {

constexpr EFI_GUID MESSAGES_LIST_GUID = {0x136a3048, 0x752a, 0x4bf6, {0xa7, 0x57, 0x09, 0x36, 0x11, 0x95, 0x38, 0xed}};

constinit EFI_HII_HANDLE gMessages = nullptr;

}  // namespace

EFI_STATUS AddMessages() { return AddStringPackages(MESSAGES_LIST_GUID, FRONT_PAGE_TABLES, FRONT_PAGE_LANGUAGES, &gMessages); }

void RemoveMessages() {
  RemoveStringPackages(gMessages);
  gMessages = nullptr;
}

CHAR16* MessageText(FRONT_PAGE_STRING Id) { return ReadPackageString(gMessages, Id); }
