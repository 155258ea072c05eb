/*
 * Keeps the mapping table as a linked list of pool entries, with a separate pointer to the current
 * one. Entries are appended at the tail and searches start at the head, so the oldest of several
 * equal names is the one found. Code that needs the list head goes through GetMapList, which sets
 * it up on first use. DeleteMapEntry is the single place where a listed entry is freed, and it
 * also clears the current pointer when that entry goes.
 */
#include "shell/lib/map_list.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"

namespace {

// Zero until first use: the images have no constructors to set up a list head.
constinit LIST_ENTRY gMapList = {nullptr, nullptr};
// Points into the list without owning the entry.
constinit MAP_ENTRY* gCurrentMapping = nullptr;

// The tool directories of one volume, appended to "path" in this order.
constexpr const CHAR16* PATH_DIRECTORIES[] = {u"\\efi\\tools\\;", u"\\efi\\boot\\;", u"\\"};

// Reads the whole variable, extends it and writes it back as volatile. With "FS0:" and an empty
// "path" the result is "FS0:\efi\tools\;FS0:\efi\boot\;FS0:\". The last directory carries no ";",
// so the next volume puts one in front of its own.
EFI_STATUS AppendToSearchPath(const CHAR16* Name) {
  if (gEfiShellProtocol == nullptr) return EFI_NOT_READY;
  STRING_BUILDER Path;
  const CHAR16* Old = gEfiShellProtocol->GetEnv(u"path");
  if (Old != nullptr && *Old != 0) {
    if (!Path.TryAppend(Old) || !Path.TryAppendChar(u';')) return EFI_OUT_OF_RESOURCES;
  }
  for (const CHAR16* Directory : PATH_DIRECTORIES) {
    if (!Path.TryAppend(Name) || !Path.TryAppend(Directory)) return EFI_OUT_OF_RESOURCES;
  }
  return gEfiShellProtocol->SetEnv(u"path", Path.Text(), TRUE);
}

// LocateDevicePath advances the pointer it is given, hence the local copy. It succeeds when a
// handle with Protocol matches the leading part of the path, and nodes left over are not checked
// here.
bool LeadsTo(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const EFI_GUID* Protocol) {
  auto* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(DevicePath);
  EFI_HANDLE Handle = nullptr;
  return !EFI_ERROR(gBS->LocateDevicePath(Protocol, &Remaining, &Handle));
}

}  // namespace

LIST_ENTRY* GetMapList() {
  // An initialized empty list points to itself, so a null link can only mean that the head was
  // never set up.
  if (gMapList.ForwardLink == nullptr) InitializeListHead(&gMapList);
  return &gMapList;
}

MAP_ENTRY* GetCurrentMapping() { return gCurrentMapping; }
void SetCurrentMapping(MAP_ENTRY* Entry) { gCurrentMapping = Entry; }

EFI_STATUS AddMapEntry(const CHAR16* Name, const EFI_DEVICE_PATH_PROTOCOL* DevicePath, BOOLEAN UpdatePath) {
  if (Name == nullptr || DevicePath == nullptr) return EFI_INVALID_PARAMETER;
  POOL_PTR<MAP_ENTRY> Entry(PoolNew<MAP_ENTRY>());
  if (!Entry) return EFI_OUT_OF_RESOURCES;
  Entry->MapName = StrDup(Name);
  Entry->DevicePath = DuplicateDevicePath(DevicePath);
  // Either copy may be the one that failed. The owner frees only the entry itself, so both copies
  // have to be freed by hand.
  if (Entry->MapName == nullptr || Entry->DevicePath == nullptr) {
    FreePool(Entry->MapName);
    FreePool(Entry->DevicePath);
    return EFI_OUT_OF_RESOURCES;
  }
  // Release passes ownership to the list; from here on only DeleteMapEntry frees the entry.
  InsertTailList(GetMapList(), &Entry.Release()->Link);
  // The entry is already listed at this point, so an error from extending "path" leaves the
  // mapping in place.
  return UpdatePath ? AppendToSearchPath(Name) : EFI_SUCCESS;
}

MAP_ENTRY* FindMapEntry(const CHAR16* Name) {
  if (Name == nullptr) return nullptr;
  LIST_ENTRY* Head = GetMapList();
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    MAP_ENTRY* Entry = BASE_CR(Link, MAP_ENTRY, Link);
    if (NamesEqual(Entry->MapName, Name)) return Entry;
  }
  return nullptr;
}

void DeleteMapEntry(MAP_ENTRY* Entry) {
  // Accepting null lets SetMap pass its old entry without checking whether there was one.
  if (Entry == nullptr) return;
  if (Entry == gCurrentMapping) gCurrentMapping = nullptr;
  RemoveEntryList(&Entry->Link);
  FreePool(Entry->DevicePath);
  FreePool(Entry->MapName);
  FreePool(Entry->CurrentDir);
  FreePool(Entry);
}

// Takes the first entry anew each time, so no link is read from an entry that has been freed.
void FreeMappings() {
  LIST_ENTRY* Head = GetMapList();
  while (!IsListEmpty(Head)) DeleteMapEntry(BASE_CR(Head->ForwardLink, MAP_ENTRY, Link));
}

const EFI_DEVICE_PATH_PROTOCOL* GetDevicePathFromMap(const CHAR16* Name) {
  if (Name == nullptr) return nullptr;
  const UINTN Length = StrLen(Name);
  if (Length != 0 && Name[Length - 1] == u':') {
    const MAP_ENTRY* Entry = FindMapEntry(Name);
    // The path still belongs to the entry, so the result is valid only until that mapping is
    // deleted.
    return Entry == nullptr ? nullptr : Entry->DevicePath;
  }
  // Stored names end with a colon, so "fs0" is looked up as "fs0:".
  STRING_BUILDER WithColon;
  if (!WithColon.TryAppend(Name) || !WithColon.TryAppendChar(u':')) return nullptr;
  const MAP_ENTRY* Entry = FindMapEntry(WithColon.Text());
  return Entry == nullptr ? nullptr : Entry->DevicePath;
}

CHAR16* GetMapFromDevicePath(EFI_DEVICE_PATH_PROTOCOL** DevicePath) {
  if (DevicePath == nullptr || *DevicePath == nullptr) return nullptr;
  STRING_BUILDER Names;
  LIST_ENTRY* Head = GetMapList();
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    const MAP_ENTRY* Entry = BASE_CR(Link, MAP_ENTRY, Link);
    if (!IsDevicePathEqual(Entry->DevicePath, *DevicePath)) continue;
    // The separator goes in front of every name but the first, so two matches give "FS0:;BLK1:"
    // with no ";" at the end.
    if (Names.Length() != 0 && !Names.TryAppendChar(u';')) return nullptr;
    if (!Names.TryAppend(Entry->MapName)) return nullptr;
  }
  if (Names.Length() == 0) return nullptr;
  // The caller's pointer moves only once the names are complete, so a null result leaves it
  // unchanged.
  EFI_DEVICE_PATH_PROTOCOL* End = *DevicePath;
  while (!IsDevicePathEnd(End)) End = NextDevicePathNode(End);
  *DevicePath = End;
  return Names.Release();
}

EFI_STATUS SetMap(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const CHAR16* Name) {
  if (Name == nullptr) return EFI_INVALID_PARAMETER;
  const UINTN Length = StrLen(Name);
  if (Length == 0 || Name[Length - 1] != u':') return EFI_INVALID_PARAMETER;
  if (DevicePath == nullptr) {
    MAP_ENTRY* Entry = FindMapEntry(Name);
    if (Entry == nullptr) return EFI_NOT_FOUND;
    DeleteMapEntry(Entry);
    return EFI_SUCCESS;
  }
  // Checked before the table is touched, so a path that leads to neither kind of device changes
  // nothing.
  if (!LeadsTo(DevicePath, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID) &&
      !LeadsTo(DevicePath, &EFI_BLOCK_IO_PROTOCOL::GUID)) {
    return EFI_INVALID_PARAMETER;
  }
  MAP_ENTRY* Old = FindMapEntry(Name);
  // A name mapped onto the device it already names (map fs0 fs0:, whose
  // device path is the old entry's own) keeps its entry and current directory.
  if (Old != nullptr && IsDevicePathEqual(Old->DevicePath, DevicePath)) return EFI_SUCCESS;
  // The new entry is made before the old one goes, so that running out of
  // memory leaves the old mapping in place.
  TRY_STATUS(AddMapEntry(Name, DevicePath, FALSE));
  // AddMapEntry appends at the tail, so the last link is the entry just made. The current pointer
  // has to move to it before the old entry is deleted, because DeleteMapEntry would otherwise
  // clear it.
  MAP_ENTRY* New = BASE_CR(GetMapList()->BackLink, MAP_ENTRY, Link);
  // A redefined current file system stays current, under its new device.
  if (Old != nullptr && Old == gCurrentMapping) gCurrentMapping = New;
  DeleteMapEntry(Old);
  return EFI_SUCCESS;
}
