/*
 * Turns the path of a boot option into full paths that can be loaded. A path is first matched
 * against whole devices, then against the short forms, and otherwise passes through as it is. An
 * empty list means that nothing fits yet, while an error means that memory ran out; the entry
 * point relies on that difference to decide whether connecting all controllers and searching again
 * is worthwhile.
 */
#include "portico/bootlib/boot_path_expansion.h"

#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "portico/bootlib/connect_all.h"
#include "portico/bootlib/hard_drive_cache.h"

namespace {

using RESULT = STATUS_OR<PATH_LIST>;

bool IsNode(const EFI_DEVICE_PATH_PROTOCOL* Node, UINT8 Type, UINT8 SubType) {
  return DevicePathType(Node) == Type && DevicePathSubType(Node) == SubType;
}

// The prefix is compared without its end node, as the longer path goes on at that point. With a
// prefix of 30 bytes, the path needs at least 30 and the first 26 must agree. Equal paths match
// too, so a device that carries a file system itself is found.
bool StartsWith(const EFI_DEVICE_PATH_PROTOCOL* Path, const EFI_DEVICE_PATH_PROTOCOL* Prefix) {
  const UINTN Size = GetDevicePathSize(Prefix) - DEVICE_PATH_NODE_HEADER_SIZE;
  return GetDevicePathSize(Path) >= Size + DEVICE_PATH_NODE_HEADER_SIZE && CompareMem(Path, Prefix, Size) == 0;
}

// The handle whose path is the whole of Path, with one of the protocols.
EFI_HANDLE WholeDevice(const EFI_DEVICE_PATH_PROTOCOL* Path, const EFI_GUID& Protocol) {
  // LocateDevicePath moves this pointer past the part it matched and does not change the path.
  // Only when the end node is all that remains does the handle stand for the whole path.
  auto* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path);
  EFI_HANDLE Handle = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&Protocol, &Remaining, &Handle)) || !IsDevicePathEnd(Remaining)) return nullptr;
  return Handle;
}

// Connects a block device and reads its first block, so a changed medium is seen.
void Refresh(EFI_HANDLE Device) {
  (void)gBS->ConnectController(Device, nullptr, nullptr, TRUE);
  STATUS_OR<EFI_BLOCK_IO_PROTOCOL*> Blocks = HandleProtocolOf<EFI_BLOCK_IO_PROTOCOL>(Device);
  if (Blocks.IsError() || Blocks.Value()->Media->BlockSize == 0) return;
  POOL_PTR<UINT8> Block(static_cast<UINT8*>(AllocatePool(Blocks.Value()->Media->BlockSize)));
  if (Block) {
    (void)Blocks.Value()->ReadBlocks(Blocks.Value(), Blocks.Value()->Media->MediaId, 0,
                                     Blocks.Value()->Media->BlockSize, Block.Get());
  }
}

// The removable-media boot file on each file system at or below Device.
RESULT ExpandDevice(const EFI_DEVICE_PATH_PROTOCOL* Device) {
  PATH_LIST Found;
  STATUS_OR<HANDLE_BUFFER> Volumes = LocateHandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  // No file system at all is an empty result, not an error, so that the search can run again after
  // connecting.
  if (Volumes.IsError()) return Found;
  for (EFI_HANDLE Volume : Volumes.Value()) {
    STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Volume);
    if (Path.IsError() || !StartsWith(Path.Value(), Device)) continue;
    if (EFI_ERROR(Found.TryAppend(CreateFileDevicePath(Path.Value(), REMOVABLE_MEDIA_BOOT_FILE)))) {
      return RESULT::Failure(EFI_OUT_OF_RESOURCES);
    }
  }
  return Found;
}

// 0 removable media, 1 fixed media, 2 no block device: the order file
// systems are searched in.
UINTN MediaRank(EFI_HANDLE Volume) {
  STATUS_OR<EFI_BLOCK_IO_PROTOCOL*> Blocks = HandleProtocolOf<EFI_BLOCK_IO_PROTOCOL>(Volume);
  if (Blocks.IsError()) return 2;
  return Blocks.Value()->Media->RemovableMedia ? 0 : 1;
}

bool HasFile(EFI_HANDLE Volume, const EFI_DEVICE_PATH_PROTOCOL* FilePath) {
  STATUS_OR<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*> FileSystem = HandleProtocolOf<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Volume);
  if (FileSystem.IsError()) return false;
  EFI_FILE_PROTOCOL* Root = nullptr;
  if (EFI_ERROR(FileSystem.Value()->OpenVolume(FileSystem.Value(), &Root))) return false;
  // The file-path nodes joined: each names one step below the one before.
  STRING_BUILDER Name;
  bool Built = true;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = FilePath; Node != nullptr && !IsDevicePathEnd(Node) && Built;
       Node = NextDevicePathNode(Node)) {
    // A node of another type makes the path something other than a file name, and the volume then
    // counts as not having the file.
    if (!IsNode(Node, MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP)) {
      Built = false;
      break;
    }
    // The node's length includes its 4-byte header: 24 bytes hold (24 - 4) / 2 = 10 characters.
    const UINTN Length = (DevicePathNodeLength(Node) - DEVICE_PATH_NODE_HEADER_SIZE) / sizeof(CHAR16);
    POOL_PTR<CHAR16> Part(AllocateArray<CHAR16>(Length + 1));
    if (!Part) {
      Built = false;
      break;
    }
    CopyMem(Part.Get(), reinterpret_cast<const UINT8*>(Node) + DEVICE_PATH_NODE_HEADER_SIZE, Length * sizeof(CHAR16));
    // A separator goes in only where neither side has one: "\EFI" and "BOOT" join as "\EFI\BOOT",
    // and so do "\EFI\" and "BOOT".
    const bool NeedsSeparator = Name.Length() > 0 && Name.Text()[Name.Length() - 1] != u'\\' && Part[0] != u'\\';
    Built = (!NeedsSeparator || Name.TryAppendChar(u'\\')) && Name.TryAppend(Part.Get());
  }
  EFI_FILE_PROTOCOL* File = nullptr;
  const bool Exists = Built && !EFI_ERROR(Root->Open(Root, &File, Name.Text(), EFI_FILE_MODE_READ, 0));
  if (File != nullptr) (void)File->Close(File);
  (void)Root->Close(Root);
  return Exists;
}

// Every file system that has the file, removable media first.
RESULT ExpandFilePath(const EFI_DEVICE_PATH_PROTOCOL* FilePath) {
  PATH_LIST Found;
  STATUS_OR<HANDLE_BUFFER> Volumes = LocateHandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  if (Volumes.IsError()) return Found;
  // The same handles are walked once per rank, which sorts them by rank and keeps their order
  // within it.
  for (UINTN Rank = 0; Rank < 3; ++Rank) {
    for (EFI_HANDLE Volume : Volumes.Value()) {
      STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Volume);
      // The rank is tested before HasFile, so a volume is opened only in the pass it belongs to.
      if (Path.IsError() || MediaRank(Volume) != Rank || !HasFile(Volume, FilePath)) continue;
      if (EFI_ERROR(Found.TryAppend(AppendDevicePath(Path.Value(), FilePath)))) {
        return RESULT::Failure(EFI_OUT_OF_RESOURCES);
      }
    }
  }
  return Found;
}

RESULT ExpandOnce(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  const EFI_HANDLE FileSystem = WholeDevice(Path, EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::GUID);
  // A partition can have both protocols. The file system wins, and the block device is looked up
  // only when there is none.
  const EFI_HANDLE Blocks = FileSystem != nullptr ? nullptr : WholeDevice(Path, EFI_BLOCK_IO_PROTOCOL::GUID);
  if (FileSystem != nullptr || Blocks != nullptr) {
    // Connecting and reading may bring up the file systems that ExpandDevice looks for next.
    if (Blocks != nullptr) Refresh(Blocks);
    return ExpandDevice(Path);
  }
  if (IsHardDriveShortForm(Path)) return ExpandHardDrivePath(Path);
  if (IsNode(Path, MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP)) return ExpandFilePath(Path);
  // A full path ending in a file lands here, because its file node is left over when the device is
  // matched. It is not checked for existence; loading it will tell.
  PATH_LIST Itself;
  if (EFI_ERROR(Itself.TryAppend(DuplicateDevicePath(Path)))) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
  return Itself;
}

}  // namespace

STATUS_OR<PATH_LIST> ExpandBootPath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  RESULT Found = ExpandOnce(Path);
  if (Found.IsError() || Found.Value().Count() > 0) return Found;
  // Connecting everything is slow, so it waits until the first search has come back empty. The
  // second result stands even if it is empty too.
  ConnectAllControllers();
  return ExpandOnce(Path);
}
