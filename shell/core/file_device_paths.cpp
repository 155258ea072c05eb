/*
 * Translates in both directions between shell paths and device paths, with the mapping list as the
 * link between them. Towards a device path, the text is made absolute, cleaned and split at its
 * colon, and the mapping name then leads to a volume handle. Towards a shell path, the volume
 * handle is found first and the mapping list is searched for an entry on that same handle. Both
 * directions use LocateFileSystem to turn a device path into a handle.
 */
#include "shell/core/file_device_paths.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "shell/core/current_directories.h"
#include "shell/lib/clean_path.h"
#include "shell/lib/map_list.h"

namespace {

// "FS0:\a\b" with a path that starts at the volume root or is relative.
CHAR16* QualifyWithCurrentDirectory(const CHAR16* Path) {
  POOL_PTR<CHAR16> Cwd(GetCurrentDirectory(nullptr));
  if (!Cwd) return nullptr;
  CHAR16_VIEW Base(Cwd.Get());
  if (Path[0] == u'\\' || Path[0] == u'/') {
    const CHAR16* Colon = StrChr(Cwd.Get(), u':');
    if (Colon == nullptr) return nullptr;
    // With "FS0:\efi" as current directory the colon is at index 3, so Base becomes the four
    // characters "FS0:". The result is raw text ("\x" gives "FS0:\\x"), which the caller passes
    // through CleanPath.
    Base = Base.Sub(0, static_cast<UINTN>(Colon - Cwd.Get()) + 1);
  }
  STRING_BUILDER Full;
  if (!Full.TryAppend(Base) || !Full.TryAppendChar(u'\\') || !Full.TryAppend(Path)) return nullptr;
  return Full.Release();
}

// The file-path nodes after the file system, as one text.
bool AppendFileNodes(STRING_BUILDER* Text, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  for (; !IsDevicePathEnd(Node); Node = NextDevicePathNode(Node)) {
    if (DevicePathType(Node) != MEDIA_DEVICE_PATH || DevicePathSubType(Node) != MEDIA_FILEPATH_DP) return false;
    const UINTN Bytes = DevicePathNodeLength(Node) - DEVICE_PATH_NODE_HEADER_SIZE;
    // The name may be unaligned and need not be terminated within the node.
    POOL_PTR<CHAR16> Name(static_cast<CHAR16*>(AllocateZeroPool(Bytes + sizeof(CHAR16))));
    if (!Name) return false;
    CopyMem(Name.Get(), reinterpret_cast<const UINT8*>(Node) + DEVICE_PATH_NODE_HEADER_SIZE, Bytes);
    const CHAR16_VIEW Piece(Name.Get());
    if (Piece.IsEmpty()) continue;
    const bool TextEndsInSeparator = Text->Length() != 0 && Text->Text()[Text->Length() - 1] == u'\\';
    const bool HasFileName = Text->Length() != 0 && Text->Text()[Text->Length() - 1] != u':';
    // A separator is added only between two names that lack one: "FS0:" takes "\efi" as it is,
    // then "x.efi" gives "FS0:\efi\x.efi". Right after the colon none is added.
    if (HasFileName && !TextEndsInSeparator && Piece[0] != u'\\' && !Text->TryAppendChar(u'\\')) return false;
    if (!Text->TryAppend(Piece)) return false;
  }
  return true;
}

}  // namespace

EFI_HANDLE LocateFileSystem(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const EFI_DEVICE_PATH_PROTOCOL** Remaining) {
  if (DevicePath == nullptr) return nullptr;
  // LocateDevicePath moves Cursor past the nodes it matched; the caller's path is only read.
  auto* Cursor = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(DevicePath);
  EFI_HANDLE Handle = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID, &Cursor, &Handle))) return nullptr;
  if (Remaining != nullptr) *Remaining = Cursor;
  return Handle;
}

EFI_DEVICE_PATH_PROTOCOL* GetDevicePathFromFilePath(const CHAR16* Path) {
  if (Path == nullptr) return nullptr;
  // Cleaned so that no ".." reaches the file system: it never climbs above
  // the volume root.
  POOL_PTR<CHAR16> Full(StrChr(Path, u':') == nullptr ? QualifyWithCurrentDirectory(Path) : StrDup(Path));
  if (!Full) return nullptr;
  CleanPath(Full.Get());
  Path = Full.Get();
  const CHAR16* Colon = StrChr(Path, u':');
  POOL_PTR<CHAR16> Name(StrnDup(Path, static_cast<UINTN>(Colon - Path) + 1));
  if (!Name) return nullptr;
  const EFI_HANDLE Volume = LocateFileSystem(GetDevicePathFromMap(Name.Get()));
  if (Volume == nullptr) return nullptr;
  // Only an empty rest is the root: "FS0:a" is the file a.
  const CHAR16* Rest = Colon + 1;
  return FileDevicePath(Volume, *Rest == 0 ? u"\\" : Rest);
}

CHAR16* GetFilePathFromDevicePath(const EFI_DEVICE_PATH_PROTOCOL* DevicePath) {
  const EFI_DEVICE_PATH_PROTOCOL* Remaining = nullptr;
  const EFI_HANDLE Volume = LocateFileSystem(DevicePath, &Remaining);
  if (Volume == nullptr) return nullptr;
  LIST_ENTRY* Head = GetMapList();
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    const MAP_ENTRY* Entry = BASE_CR(Link, MAP_ENTRY, Link);
    const EFI_DEVICE_PATH_PROTOCOL* EntryRemaining = nullptr;
    // Handles are compared because different device paths can lead to one volume. The mapping must
    // also end at the file system, or the remaining nodes would be appended to the wrong base.
    if (LocateFileSystem(Entry->DevicePath, &EntryRemaining) != Volume || !IsDevicePathEnd(EntryRemaining)) {
      continue;
    }
    STRING_BUILDER Text;
    if (!Text.TryAppend(Entry->MapName) || !AppendFileNodes(&Text, Remaining)) return nullptr;
    return Text.Release();
  }
  return nullptr;
}
