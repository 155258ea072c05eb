#include "shell/core/file_handle_paths.h"

#include "platform/runtime/list.h"
#include "platform/runtime/str16.h"

namespace {

struct HANDLE_PATH_ENTRY {
  LIST_ENTRY Link;
  SHELL_FILE_HANDLE Handle;
  CHAR16* Path;  // owned
};

// Zero until first use: there are no constructors to set up a list head.
constinit LIST_ENTRY gHandlePaths = {nullptr, nullptr};

LIST_ENTRY* HandlePaths() {
  if (gHandlePaths.ForwardLink == nullptr) InitializeListHead(&gHandlePaths);
  return &gHandlePaths;
}

// Newest first: a handle value the firmware gave out again after its file was
// closed behind our back names the newer file.
HANDLE_PATH_ENTRY* FindNewest(SHELL_FILE_HANDLE Handle) {
  LIST_ENTRY* Head = HandlePaths();
  for (LIST_ENTRY* Link = Head->BackLink; Link != Head; Link = Link->BackLink) {
    HANDLE_PATH_ENTRY* Entry = BASE_CR(Link, HANDLE_PATH_ENTRY, Link);
    if (Entry->Handle == Handle) return Entry;
  }
  return nullptr;
}

// Oldest first: file lists close their handles in the order they opened them,
// so the entry sought is at the front and closing a list of ten thousand
// files does not walk the whole list each time.
HANDLE_PATH_ENTRY* FindOldest(SHELL_FILE_HANDLE Handle) {
  LIST_ENTRY* Head = HandlePaths();
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    HANDLE_PATH_ENTRY* Entry = BASE_CR(Link, HANDLE_PATH_ENTRY, Link);
    if (Entry->Handle == Handle) return Entry;
  }
  return nullptr;
}

void FreeEntry(HANDLE_PATH_ENTRY* Entry) {
  RemoveEntryList(&Entry->Link);
  FreePool(Entry->Path);
  FreePool(Entry);
}

}  // namespace

EFI_STATUS AddHandlePath(SHELL_FILE_HANDLE Handle, const CHAR16* Path) {
  auto* Entry = PoolNew<HANDLE_PATH_ENTRY>();
  if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
  Entry->Path = StrDup(Path == nullptr ? u"" : Path);
  if (Entry->Path == nullptr) {
    FreePool(Entry);
    return EFI_OUT_OF_RESOURCES;
  }
  Entry->Handle = Handle;
  InsertTailList(HandlePaths(), &Entry->Link);
  return EFI_SUCCESS;
}

void RemoveHandlePath(SHELL_FILE_HANDLE Handle) {
  if (HANDLE_PATH_ENTRY* Entry = FindOldest(Handle)) FreeEntry(Entry);
}

const CHAR16* FindHandlePath(SHELL_FILE_HANDLE Handle) {
  const HANDLE_PATH_ENTRY* Entry = FindNewest(Handle);
  return Entry == nullptr ? nullptr : Entry->Path;
}

void FreeHandlePaths() {
  LIST_ENTRY* Head = HandlePaths();
  while (!IsListEmpty(Head)) FreeEntry(BASE_CR(Head->ForwardLink, HANDLE_PATH_ENTRY, Link));
}
